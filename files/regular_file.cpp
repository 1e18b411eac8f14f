#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "files/owned_fd.h"

namespace gobix {
namespace {

// Call it straight after the failing system call, as the reason comes from errno.
RegularFile failed(const std::string& what) {
    return {{}, what + ": " + std::strerror(errno), false};
}

}  // namespace

RegularFile read_regular_file(const std::string& path, std::size_t longest) {
    // Looked at before it is opened as well: node's file system drops O_NONBLOCK, and its open
    // of a FIFO would wait for a writer.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        return {{}, path + " is not a regular file", false};
    }
    const OwnedFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return failed("cannot open " + path);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return failed("cannot examine " + path);
    }
    if (!S_ISREG(info.st_mode)) {
        return {{}, path + " is not a regular file", false};
    }
    if (static_cast<std::uint64_t>(info.st_size) > longest) {
        return {{}, {}, true};
    }
    // One byte more than allowed tells a file that grew since it was examined.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failed("cannot read " + path);
        }
        if (got == 0) {
            break;  // the file shrank while it was read
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > longest) {
        return {{}, {}, true};
    }
    bytes.resize(filled);
    return {std::move(bytes), {}, false};
}

}  // namespace gobix
