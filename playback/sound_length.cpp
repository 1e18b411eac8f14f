#include "playback/sound_length.h"

#include "sound_files/sound_check.h"
#include "sound_files/sound_file.h"

namespace gobix::playback {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && is_space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

std::optional<std::string> waited_file(std::string_view command) {
    std::string_view rest = trim_right(command);
    constexpr std::string_view kWait = "wait";
    if (!rest.ends_with(kWait)) {
        return std::nullopt;
    }
    rest.remove_suffix(kWait.size());
    if (!rest.empty() && !is_space(rest.back())) {
        return std::nullopt;  // a longer word that merely ends in "wait"
    }
    rest = trim_right(rest);
    // The path is the last component, whichever of the two separators it uses.
    const std::size_t slash = rest.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    if (name.empty()) {
        return std::nullopt;
    }
    return std::string(name);
}

Millis waited_length(const std::filesystem::path& file) {
    const FileRead read = read_sound_file(file.string());
    if (!read.error.empty()) {
        return 0;
    }
    return check_sound(read.bytes).waited_milliseconds();
}

Millis SoundLengths::of(const std::string& file_name) {
    auto [it, added] = known_.try_emplace(file_name, 0);
    if (added) {
        it->second = waited_length(folder_ / file_name);
    }
    return it->second;
}

}  // namespace gobix::playback
