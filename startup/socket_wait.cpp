/*
 * Connects, sends and receives on a non-blocking socket, sleeping in poll while the kernel has
 * nothing to give or no room to take. The other three functions do their waiting through wait_for.
 * The deadline is a point in time, not a duration, so a caller that passes the same one to each
 * step in turn bounds the whole exchange.
 */
#include "startup/socket_wait.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <cstddef>

namespace gobix {

bool wait_for(int fd, short events, ProbeClock::time_point deadline) {
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ProbeClock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        // The count was rounded down, so one is added: with 2.7 ms left poll gets 3, not 2. After
        // a signal the loop works out afresh what is left.
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()) + 1);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool connect_within(int fd, const sockaddr* place, socklen_t length,
                    ProbeClock::time_point deadline) {
    if (::connect(fd, place, length) == 0) {
        return true;
    }
    if (errno != EINPROGRESS || !wait_for(fd, POLLOUT, deadline)) {
        return false;
    }
    // Writable means only that the attempt has ended; SO_ERROR says whether it succeeded.
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool send_all(int fd, std::string_view bytes, ProbeClock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!wait_for(fd, POLLOUT, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

std::optional<std::string> receive_until(int fd,
                                         const std::function<bool(const std::string&)>& done,
                                         ProbeClock::time_point deadline, std::size_t most) {
    std::string got;
    std::array<char, 512> chunk{};
    while (!done(got)) {
        if (got.size() > most || !wait_for(fd, POLLIN, deadline)) {
            return std::nullopt;
        }
        const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
        if (n > 0) {
            got.append(chunk.data(), static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return std::nullopt;
        }
    }
    return got;
}

}  // namespace gobix
