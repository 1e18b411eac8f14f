/*
 * Vets two SDL environment variables and rewrites the environment so that SDL meets only what
 * passed. The mapping file is read into memory under limits of size and line count and its
 * variable removed; the device list is split, each path checked, and the accepted ones joined
 * again. Refusals are gathered as lines of text and do not stop the start.
 */
#include "startup/pad_settings.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>

#include "files/regular_file.h"

namespace gobix {
namespace {

// The kernel's major number for input devices (evdev and the older joystick interface).
constexpr unsigned kInputMajor = 13;

// A few of `paths` by name, the rest counted: one line however long the list.
std::string named(const std::vector<std::string>& paths) {
    // Five paths come out as "a, b, c and 2 more".
    constexpr std::size_t kNamed = 3;
    std::string text;
    for (std::size_t i = 0; i < paths.size() && i < kNamed; ++i) {
        text += (i == 0 ? "" : ", ") + paths[i];
    }
    if (paths.size() > kNamed) {
        text += " and " + std::to_string(paths.size() - kNamed) + " more";
    }
    return text;
}

}  // namespace

MappingFile read_mapping_file(const std::string& path) {
    const RegularFile file = read_regular_file(path, kLongestMappingFile);
    if (file.too_long) {
        return {{}, path + " is longer than " + std::to_string(kLongestMappingFile) + " bytes"};
    }
    if (!file.error.empty()) {
        return {{}, file.error};
    }
    std::string text(file.bytes.begin(), file.bytes.end());
    // A last line without a newline counts too: "a\nb" is two lines, "a\n" is one and an empty
    // file none.
    const auto lines =
        std::count(text.begin(), text.end(), '\n') + (!text.empty() && text.back() != '\n' ? 1 : 0);
    if (lines > kMostMappingLines) {
        return {{}, path + " has more than " + std::to_string(kMostMappingLines) + " lines"};
    }
    return {std::move(text), {}};
}

DeviceList input_devices_only(std::string_view list) {
    DeviceList devices;
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        const std::string path(list.substr(0, end));
        // Without the npos test, end + 1 would wrap to 0 and the last entry would be read over and
        // over.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (path.empty()) {
            continue;
        }
        struct stat info {};
        // stat looks at the node without opening it and follows links, so a link to an event
        // device is kept under the link's own path. A path that does not exist counts as left out.
        if (::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
            ::major(info.st_rdev) == kInputMajor) {
            devices.kept += devices.kept.empty() ? "" : ":";
            devices.kept += path;
        } else {
            devices.left_out.push_back(path);
        }
    }
    return devices;
}

PadSettings settle_pad_settings() {
    PadSettings settings;
    if (const char* path = ::getenv("SDL_GAMECONTROLLERCONFIG_FILE"); path && *path) {
        // The path points into the environment, so the file is read before the variable is unset.
        // The variable goes even when the file was refused, or SDL would open it after all.
        MappingFile file = read_mapping_file(path);
        if (file.problem.empty()) {
            settings.mappings = std::move(file.text);
        } else {
            settings.problems.push_back("SDL_GAMECONTROLLERCONFIG_FILE: " + file.problem +
                                        ": no mapping read from it");
        }
        ::unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    }
    if (const char* list = ::getenv("SDL_JOYSTICK_DEVICE"); list && *list) {
        DeviceList devices = input_devices_only(list);
        if (!devices.left_out.empty()) {
            settings.problems.push_back("SDL_JOYSTICK_DEVICE: " + named(devices.left_out) +
                                        (devices.left_out.size() == 1 ? " is" : " are") +
                                        " not an input device: left out");
        }
        // A list such as ":" has nothing kept and nothing left out: the variable is unset without
        // a line in problems.
        if (devices.kept.empty()) {
            ::unsetenv("SDL_JOYSTICK_DEVICE");
        } else {
            ::setenv("SDL_JOYSTICK_DEVICE", devices.kept.c_str(), 1);
        }
    }
    return settings;
}

}  // namespace gobix
