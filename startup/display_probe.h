// Whether the display Qt is about to connect to answers, found out within a deadline before Qt
// starts. Qt's X and Wayland libraries wait without a limit for a server that took the
// connection to answer it: a stopped server (the kernel still takes connections for it), a
// socket some other program listens on, a host that drops the packets.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "startup/socket_wait.h"

namespace gobix {

enum class DisplayAnswer {
    unreachable,  // nothing listens there, or the name is not one that can be reached
    silent,       // it took the connection (or held it pending) and did not answer in time
    answered,     // it replied, or hung up: either way no library waits on it for ever
};

// An X display name as the X libraries read it: [protocol/][host]:number[.screen].
struct XDisplayName {
    std::optional<std::string> protocol;
    std::string host;
    int number = 0;
};
std::optional<XDisplayName> parse_x_display(std::string_view name);

// Connects as the X libraries do (a local display: the abstract socket, then the socket file,
// then TCP on localhost; another host: TCP to port 6000 + number), sends the connection setup
// with the user's cookie from the authority file, and waits for the server's first reply.
DisplayAnswer probe_x_display(std::string_view name, ProbeClock::time_point deadline);

// The socket a Wayland display name stands for: the name itself when it is a path, or else
// that name below the runtime folder; "wayland-0" when the name is empty. Empty when a
// relative name has no runtime folder to be found in.
std::string wayland_socket(std::string_view name, std::string_view runtime_folder);

// Connects and asks for a sync, which a compositor answers at once.
DisplayAnswer probe_wayland_display(const std::string& socket, ProbeClock::time_point deadline);

// A display on this machine answers within a millisecond; one reached through ssh's forwarding
// within a network round trip.
inline constexpr std::chrono::milliseconds kDisplayDeadline{2000};

// Probes each display Qt may connect to as it starts (QT_QPA_PLATFORM's list, or else both the
// X display and the Wayland display named): the line to say for the first one that took the
// connection and kept silent until the deadline, all probes together; nothing otherwise.
std::optional<std::string> silent_display(std::chrono::milliseconds deadline = kDisplayDeadline);

}  // namespace gobix
