/*
 * Names the file the disk driver would write and judges from its type and permissions whether
 * opening it can go ahead.
 */
#include "shell/sound/disk_output.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace gobix {

std::string disk_output_file() {
    const char* named = ::getenv("SDL_DISKAUDIOFILE");
    return named != nullptr && *named != '\0' ? named : "sdlaudio.raw";
}

std::optional<std::string> disk_output_problem(const std::string& path) {
    struct stat info {};
    bool writable = false;
    // stat follows links, so the target is judged; an error other than a missing file leaves the
    // path refused.
    if (::stat(path.c_str(), &info) == 0) {
        writable = S_ISREG(info.st_mode) && ::access(path.c_str(), W_OK) == 0;
    } else if (errno == ENOENT) {
        const auto slash = path.rfind('/');
        // "mix.raw" gives ".", "/mix.raw" gives "/" and "out/mix.raw" gives "out". Creating a file
        // there needs both write and search permission.
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        writable = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
                   ::access(folder.c_str(), W_OK | X_OK) == 0;
    }
    if (writable) {
        return std::nullopt;
    }
    return "SDL_DISKAUDIOFILE " + path +
           " is neither a regular file nor a new file in a writable folder: the game plays on "
           "without sound";
}

}  // namespace gobix
