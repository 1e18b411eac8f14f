// The sound command texts the game sends, parsed into what to do with which file.
//
// A text is "<verb> <path>[ wait]": the verb is the first word, "wait" is a flag only when it is
// the last word, and the path is everything in between. The path keeps inner spaces, so a
// directory such as "/home/a b" still works. The game builds paths as D + "\gobixone\name.wav":
// the two backslashes of that file part become slashes, and the directory D is kept as it is,
// backslashes included.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace gobix {

enum class SoundVerb { Play, Stop };

struct SoundCommand {
    SoundVerb verb = SoundVerb::Play;
    std::string path;
    bool wait = false;

    // The file's own name, the last part of its path ("x.wav" for D/gobixone/x.wav).
    std::string file_name() const;

    bool operator==(const SoundCommand&) const = default;
};

struct CommandError {
    std::string message;

    bool operator==(const CommandError&) const = default;
};

using ParsedCommand = std::variant<SoundCommand, CommandError>;

ParsedCommand parse_command(std::string_view text);

// The file a command's operand names: its last two backslashes, the separators of the game's
// file part, become slashes; /a\b\gobixone\x.wav names /a\b/gobixone/x.wav.
std::string path_from_command(std::string_view operand);

}  // namespace gobix
