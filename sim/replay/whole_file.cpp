#include "sim/replay/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "playback/json_lines.h"
#include "playback/quoted.h"

namespace gobix::replay {

namespace {

[[noreturn]] void cannot_write(const std::string& path, int error) {
    throw playback::WriteError("cannot write " + playback::quoted_name(path) + ": " +
                               std::strerror(error));
}

// Every byte to `fd`; the errno of the first failure, or 0.
int write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

// A new file beside `target`, made with the mode a new file gets there (0666 less the umask);
// sets `name` to its name. Returns its descriptor, or -1 with errno set.
int open_beside(const std::string& target, std::string& name) {
    const std::string stem = target + ".partial-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        name = stem + std::to_string(attempt);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

}  // namespace

void write_whole_file(const std::string& bytes, const std::string& path) {
    struct stat there {};
    const bool exists = ::stat(path.c_str(), &there) == 0;
    if (exists && !S_ISREG(there.st_mode)) {
        throw playback::WriteError("cannot write " + playback::quoted_name(path) +
                                   ": it is not a regular file");
    }
    // Through a symbolic link, the file it names is replaced, not the link.
    std::string target = path;
    if (char* resolved = exists ? ::realpath(path.c_str(), nullptr) : nullptr) {
        target = resolved;
        std::free(resolved);
    }
    std::string beside;
    const int fd = open_beside(target, beside);
    if (fd < 0) {
        cannot_write(path, errno);
    }
    // What was there keeps its mode.
    int error = exists && ::fchmod(fd, there.st_mode & 07777) != 0 ? errno : 0;
    if (error == 0) {
        error = write_all(fd, bytes);
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(beside.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(beside.c_str());
        cannot_write(path, error);
    }
}

}  // namespace gobix::replay
