#include "playback/sound_length.h"

#include <variant>

#include "game/sounds.h"
#include "playback/quoted.h"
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

Millis SoundLengths::of(std::string_view file_name) const {
    const auto known = lengths_.find(file_name);
    return known == lengths_.end() ? 0 : known->second;
}

namespace {

// What the reader or the checks say of `path`, with the file's bare name in its place.
std::string naming_the_file(std::string text, const std::string& path, std::string_view name) {
    const std::size_t at = text.find(path);
    return at == std::string::npos ? playback::quoted(name) + ": " + text
                                   : text.replace(at, path.size(), playback::quoted(name));
}

}  // namespace

SoundLengths read_sound_lengths(const std::filesystem::path& folder) {
    SoundLengths::Table lengths;
    for (const std::string_view name : kSoundFiles) {
        const std::string path = (folder / name).string();
        const FileRead read = read_sound_file(path);
        std::string problem = read.error;
        if (problem.empty()) {
            const SoundCheck check = check_sound(read.bytes);
            problem = check.problem.empty() ? "" : path + " " + check.problem;
            lengths.emplace(name, check.waited_milliseconds());
        }
        if (!problem.empty()) {
            throw SoundFolderError("no lengths from " + playback::quoted(folder.string()) + ": " +
                                   naming_the_file(problem, path, name));
        }
    }
    return SoundLengths(std::move(lengths));
}

}  // namespace gobix::playback
