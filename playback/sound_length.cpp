#include "playback/sound_length.h"

#include <variant>

#include "sound_files/sound_check.h"
#include "sound_files/sound_file.h"

namespace gobix::playback {

std::optional<std::string> waited_file(const SoundCommand& command) {
    // A stop ends a sound at once: the player waits only for a sound it plays.
    if (command.verb != SoundVerb::Play || !command.wait) {
        return std::nullopt;
    }
    std::string name = command.file_name();
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> waited_file(std::string_view command) {
    const ParsedCommand parsed = parse_command(command);
    const auto* sound = std::get_if<SoundCommand>(&parsed);
    return sound == nullptr ? std::nullopt : waited_file(*sound);
}

Millis waited_length(const std::filesystem::path& file) {
    const FileRead read = read_sound_file(file.string());
    if (!read.error.empty()) {
        return 0;
    }
    return waited_length(read.bytes);
}

Millis waited_length(const std::vector<std::uint8_t>& bytes) {
    // As the player reads a file: one too large is refused before its checks.
    return bytes.size() > kMaxSoundFileBytes ? 0 : check_sound(bytes).waited_milliseconds();
}

void SoundLengths::learn(const std::string& file_name, const std::vector<std::uint8_t>& bytes) {
    known_[file_name] = waited_length(bytes);
}

Millis SoundLengths::of(const std::string& file_name) {
    const auto known = known_.find(file_name);
    if (known != known_.end()) {
        return known->second;
    }
    if (!folder_) {
        return 0;
    }
    const Millis length = waited_length(*folder_ / file_name);
    known_.emplace(file_name, length);
    return length;
}

}  // namespace gobix::playback
