// The sound-command parser: no text crashes it, and a command it accepts names a file whose path
// is the text's operand (at most its last two backslashes made slashes), holds no NUL, and has
// the verb and "wait" flag the text spells.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/fuzz_target.h"
#include "sound_files/command.h"

namespace {

using gobix::fuzz::require;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const gobix::ParsedCommand parsed = gobix::parse_command(text);
    const auto* command = std::get_if<gobix::SoundCommand>(&parsed);
    if (command == nullptr) {
        require(!std::get<gobix::CommandError>(parsed).message.empty(), "an empty error message");
        return 0;
    }
    const std::string& path = command->path;
    require(!path.empty() && path.find('\0') == std::string::npos,
            "an empty path or one with a NUL");
    require(path.front() != ' ' && path.back() != ' ', "a path with an outer space");

    const std::string spelled = lower(text);
    const auto first = spelled.find_first_not_of(' ');
    const std::string_view verb = command->verb == gobix::SoundVerb::Play ? "play " : "stop ";
    require(spelled.compare(first, verb.size(), verb) == 0, "a verb the text does not begin with");

    // The path is the text after the verb, up to the flag, but for the two separators.
    const auto operand_at = text.find_first_not_of(' ', first + verb.size());
    require(operand_at != std::string_view::npos && text.size() - operand_at >= path.size(),
            "a path longer than the text");
    const std::string_view operand = text.substr(operand_at, path.size());
    int changed = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != operand[i]) {
            require(path[i] == '/' && operand[i] == '\\', "a path that is not the operand");
            ++changed;
        }
    }
    require(changed <= 2, "more than two backslashes made slashes");
    const std::string_view rest = std::string_view(spelled).substr(operand_at + path.size());
    const auto flag = rest.find_first_not_of(' ');
    if (command->wait) {
        require(flag != std::string_view::npos && rest.substr(flag, 4) == "wait" &&
                    rest.find_first_not_of(' ', flag + 4) == std::string_view::npos,
                "a wait flag the text does not end with");
    } else {
        require(flag == std::string_view::npos, "text left after the path");
    }
    return 0;
}
