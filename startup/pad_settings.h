// The two settings that make SDL's gamepad support open a file of the user's choosing, checked
// as the sound files are before SDL starts: SDL opens them without a time limit (a FIFO held the
// game's start for good) and reads a mapping file whole (300 MB cost as much memory), and each
// mapping it adds looks through all those before it (50,000 lines took 20 s).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gobix {

// SDL's own mapping database holds about a thousand pads and the community's about two
// thousand: a file within these bounds is added in a few hundredths of a second.
inline constexpr std::size_t kLongestMappingFile = std::size_t{1} << 20;
inline constexpr int kMostMappingLines = 4000;

// A mapping file's text, or what is wrong with it (then the text is empty).
struct MappingFile {
    std::string text;
    std::string problem;
};

// Opens `path` without waiting (a FIFO or a device does not hold it) and reads it when it is a
// regular file of at most kLongestMappingFile bytes and kMostMappingLines lines.
MappingFile read_mapping_file(const std::string& path);

// The entries of a ':'-separated device list that are input devices (character devices of the
// kernel's input major, /dev/input/event* and /dev/input/js*), and the others.
struct DeviceList {
    std::string kept;
    std::vector<std::string> left_out;
};
DeviceList input_devices_only(std::string_view list);

// What start-up settled on for the pads: the mapping file's text for the Gamepad to hand to SDL,
// and a line for each setting that was not taken whole.
struct PadSettings {
    std::string mappings;
    std::vector<std::string> problems;
};

// Reads the file SDL_GAMECONTROLLERCONFIG_FILE names and unsets the variable, so that SDL never
// opens it itself; keeps in SDL_JOYSTICK_DEVICE only its input devices (unset when none is
// left). Called before any thread starts, as it changes the environment.
PadSettings settle_pad_settings();

}  // namespace gobix
