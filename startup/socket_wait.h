// Talking to a local server on a non-blocking socket, every step within one deadline: the
// start-up's probes of the session bus and the display use it before any library connects.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gobix {

using ProbeClock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` (poll's); false once the deadline passed.
bool wait_for(int fd, short events, ProbeClock::time_point deadline);

// Connects the non-blocking socket `fd`. On a local socket whose queue of connections is full
// (a server that stopped taking them) it fails at once, errno EAGAIN.
bool connect_within(int fd, const sockaddr* place, socklen_t length,
                    ProbeClock::time_point deadline);

// Sends every byte; never raises SIGPIPE on a connection the other end closed.
bool send_all(int fd, std::string_view bytes, ProbeClock::time_point deadline);

// Reads until `done` says the bytes so far are enough (at most `most` bytes); nothing on a
// closed connection, an error or the deadline.
std::optional<std::string> receive_until(int fd,
                                         const std::function<bool(const std::string&)>& done,
                                         ProbeClock::time_point deadline, std::size_t most = 4096);

}  // namespace gobix
