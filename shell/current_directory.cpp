/*
 * Returns the path read now, or the one kept from the last successful call when the read fails.
 */
#include "shell/current_directory.h"

#include <filesystem>
#include <system_error>

namespace gobix {

std::string current_directory() {
    static std::string last_known = ".";  // the windows' thread only
    std::error_code error;
    // With an error code, a failure gives an empty path instead of throwing.
    std::string path = std::filesystem::current_path(error).string();
    if (!path.empty()) {
        last_known = path;
    }
    return last_known;
}

}  // namespace gobix
