#include "sound_files/command.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace gobix {
namespace {

std::string_view trim_spaces(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<SoundVerb> verb_named(std::string_view word) {
    if (equals_ignoring_case(word, "play")) {
        return SoundVerb::Play;
    }
    if (equals_ignoring_case(word, "stop")) {
        return SoundVerb::Stop;
    }
    return std::nullopt;
}

// Splits a trailing "wait" word off the operand. Only a word of its own counts: "wait" ending a
// longer word (".../await") is part of the path.
bool take_wait_flag(std::string_view& operand) {
    constexpr std::string_view flag = "wait";
    if (operand.size() < flag.size() ||
        !equals_ignoring_case(operand.substr(operand.size() - flag.size()), flag)) {
        return false;
    }
    const auto before = operand.substr(0, operand.size() - flag.size());
    if (!before.empty() && before.back() != ' ') {
        return false;
    }
    operand = trim_spaces(before);
    return true;
}

}  // namespace

std::string path_from_command(std::string_view operand) {
    // The game's file part is "\gobixone\<name>" and a file name holds no backslash, so the
    // file part's two separators are the operand's last two backslashes. Any backslash before
    // them is part of the directory's own name, which Linux allows, and stays as it is.
    std::string path(operand);
    int separators = 2;
    for (auto at = path.size(); at > 0 && separators > 0; --at) {
        if (path[at - 1] == '\\') {
            path[at - 1] = '/';
            --separators;
        }
    }
    return path;
}

std::string SoundCommand::file_name() const {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ParsedCommand parse_command(std::string_view text) {
    const auto body = trim_spaces(text);
    if (body.empty()) {
        return CommandError{"empty command"};
    }
    const auto verb_end = std::min(body.find(' '), body.size());
    const auto verb_word = body.substr(0, verb_end);
    const auto verb = verb_named(verb_word);
    if (!verb) {
        return CommandError{"unknown command \"" + std::string(verb_word) + "\""};
    }
    auto operand = trim_spaces(body.substr(verb_end));
    const bool wait = take_wait_flag(operand);
    if (operand.empty()) {
        return CommandError{"\"" + std::string(verb_word) + "\" names no file"};
    }
    // A NUL would cut the name short when it reaches the file system and open another file.
    if (operand.find('\0') != std::string_view::npos) {
        return CommandError{"file name holds a NUL character"};
    }
    return SoundCommand{*verb, path_from_command(operand), wait};
}

}  // namespace gobix
