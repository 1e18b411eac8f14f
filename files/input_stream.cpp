/*
 * Opens the path once, then refills one fixed buffer with read(2) each time the stream runs dry.
 * The first failure is kept in error_ and every later refill then reports the end at once. A plain
 * end leaves error_ at 0.
 */
#include "files/input_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace gobix {

namespace {

int open_for_reading(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    error = fd < 0 ? errno : 0;
    return fd;
}

}  // namespace

// error_ has to stay declared before fd_: its 0 is set first, then the open writes its errno over
// it.
InputStream::InputStream(const std::string& path) : fd_(open_for_reading(path, error_)) {}

InputStream::int_type InputStream::underflow() {
    if (!opened() || error_ != 0) {
        return traits_type::eof();
    }
    for (;;) {
        const ssize_t got = ::read(fd_.get(), buffer_.data(), buffer_.size());
        if (got > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
            return traits_type::to_int_type(buffer_[0]);
        }
        if (got == 0) {
            return traits_type::eof();
        }
        if (errno == EINTR) {
            continue;
        }
        // An input left non-blocking by whoever opened it (a shared standard input): wait for
        // bytes, then read on.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{fd_.get(), POLLIN, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) {
                continue;
            }
        }
        // After a failed poll this is poll's errno, not read's.
        error_ = errno;
        return traits_type::eof();
    }
}

}  // namespace gobix
