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
    int screen = 0;
};
std::optional<XDisplayName> parse_x_display(std::string_view name);

// A screen's size in pixels.
struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

// The size of screen number `screen` in an X server's whole reply to the connection setup, sent
// in this machine's byte order; nothing when the reply refuses the connection, is cut short or
// lists no such screen.
std::optional<ScreenSize> x_screen_size(std::string_view setup_reply, int screen);

struct XDisplayProbe {
    DisplayAnswer answer = DisplayAnswer::unreachable;
    std::optional<ScreenSize> screen;  // the named screen's size, once the server accepted us
};

// Connects as the X libraries do (a local display: the abstract socket, then the socket file,
// then TCP on localhost; another host: TCP to port 6000 + number), sends the connection setup
// with the user's cookie from the authority file, and reads the server's reply. A server that
// stops halfway through its reply is as silent as one that never starts it: the X libraries
// would wait for the rest for ever.
XDisplayProbe probe_x_display(std::string_view name, ProbeClock::time_point deadline);

// The socket a Wayland display name stands for: the name itself when it is a path, or else
// that name below the runtime folder; "wayland-0" when the name is empty. Empty when a
// relative name has no runtime folder to be found in.
std::string wayland_socket(std::string_view name, std::string_view runtime_folder);

// Connects and asks for a sync, which a compositor answers at once.
DisplayAnswer probe_wayland_display(const std::string& socket, ProbeClock::time_point deadline);

// A display on this machine answers within a millisecond; one reached through ssh's forwarding
// within a network round trip.
inline constexpr std::chrono::milliseconds kDisplayDeadline{2000};

struct DisplayProbes {
    // The line to say for the first display that took the connection and kept silent.
    std::optional<std::string> silent;
    // The size of the X screen Qt opens its windows on, when the X display was probed and
    // accepted the connection.
    std::optional<ScreenSize> x_screen;
};

// Probes each display Qt may connect to as it starts (QT_QPA_PLATFORM's list, or else both the
// X display and the Wayland display named), all probes together within the deadline.
DisplayProbes probe_displays(std::chrono::milliseconds deadline = kDisplayDeadline);

}  // namespace gobix
