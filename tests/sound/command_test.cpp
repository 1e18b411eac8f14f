/*
 * Checks how parse_command turns the text of a sound command into a verb, a path and a wait flag,
 * or into an error with exact wording. Each case pairs a text with the result it must give, and
 * one parameterised test compares the two. Three tables feed that test: commands with game-style
 * paths, variations in wording, and texts that must fail.
 */
#include "sound_files/command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace gobix {
namespace {

struct ParseCase {
    const char* name;
    // A std::string and not a C string, so that a text can carry a NUL byte in its middle.
    std::string text;
    // Holds either a SoundCommand or a CommandError, so one comparison covers both success and
    // failure.
    ParsedCommand expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

SoundCommand play(std::string path, bool wait = false) {
    return {SoundVerb::Play, std::move(path), wait};
}
SoundCommand stop(std::string path) {
    return {SoundVerb::Stop, std::move(path), false};
}
CommandError error(std::string message) {
    return {std::move(message)};
}

class ParseCommandTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandTest, GivesVerbPathAndWaitFlag) {
    const auto& c = GetParam();
    // The quotes in the message make leading and trailing spaces visible.
    EXPECT_EQ(parse_command(c.text), c.expected) << "text: \"" << c.text << "\"";
}

// GoogleTest accepts only letters, digits and underscores here, and no name twice within one
// instantiation.
std::string case_name(const ::testing::TestParamInfo<ParseCase>& info) {
    return info.param.name;
}

// The space in the directory shows that a path doesn't end at its first space.
const std::string D = "/home/a b/g";

// Only the last two backslashes become slashes here; earlier ones belong to the directory name. So
// /tmp/a\b\gobixone\bloop.wav gives /tmp/a\b/gobixone/bloop.wav.
INSTANTIATE_TEST_SUITE_P(
    GameCommands, ParseCommandTest,
    ::testing::Values(
        ParseCase{"play_with_trailing_space", "play " + D + "\\gobixone\\bloop.wav ",
                  play("/home/a b/g/gobixone/bloop.wav")},
        ParseCase{"stop_without_trailing_space", "stop " + D + "\\gobixone\\short34.wav",
                  stop("/home/a b/g/gobixone/short34.wav")},
        ParseCase{"stop_with_trailing_space", "stop " + D + "\\gobixone\\silly.wav ",
                  stop("/home/a b/g/gobixone/silly.wav")},
        ParseCase{"play_and_wait", "play " + D + "\\gobixone\\short11.wav wait",
                  play("/home/a b/g/gobixone/short11.wav", true)},
        ParseCase{"midi_music", "play " + D + "\\gobixone\\Excelsor.mid ",
                  play("/home/a b/g/gobixone/Excelsor.mid")},
        ParseCase{"root_directory_doubles_the_separator", "play /\\gobixone\\Halleluj.wav wait",
                  play("//gobixone/Halleluj.wav", true)},
        ParseCase{"backslash_in_the_directory_name_is_kept", "play /tmp/a\\b\\gobixone\\bloop.wav ",
                  play("/tmp/a\\b/gobixone/bloop.wav")},
        ParseCase{"directory_name_ending_in_a_backslash", "stop /tmp/a\\\\gobixone\\short34.wav",
                  stop("/tmp/a\\/gobixone/short34.wav")},
        ParseCase{"directory_named_like_the_file_part",
                  "play /tmp/\\gobixone\\x\\gobixone\\silly.wav wait",
                  play("/tmp/\\gobixone\\x/gobixone/silly.wav", true)}),
    case_name);

// "wait" counts as the flag only as a separate last word; outer spaces go, while those inside the
// path stay. The last case spells out its SoundCommand because stop() always sets the flag to
// false.
INSTANTIATE_TEST_SUITE_P(
    Wording, ParseCommandTest,
    ::testing::Values(
        ParseCase{"wait_inside_a_directory_name", "play /tmp/wait here\\gobixone\\a.wav ",
                  play("/tmp/wait here/gobixone/a.wav")},
        ParseCase{"directory_ending_in_wait_word", "play /tmp/x wait\\gobixone\\a.wav",
                  play("/tmp/x wait/gobixone/a.wav")},
        ParseCase{"wait_glued_to_the_name_is_no_flag", "play /tmp/await", play("/tmp/await")},
        ParseCase{"spaces_around_everything", "   play    /tmp/a  b.wav    wait   ",
                  play("/tmp/a  b.wav", true)},
        ParseCase{"directory_with_leading_and_trailing_spaces_inside",
                  "play /tmp/ x \\gobixone\\a.wav", play("/tmp/ x /gobixone/a.wav")},
        ParseCase{"verb_and_flag_in_capitals", "PLAY /tmp/a.wav WAIT", play("/tmp/a.wav", true)},
        ParseCase{"shell_characters_and_newline_kept_as_they_are",
                  "play /tmp/$(rm -rf x);'\"\n\xC3\xA9\\a.wav",
                  play("/tmp/$(rm -rf x);'\"\n\xC3\xA9/a.wav")},
        ParseCase{"stop_takes_the_flag_too", "stop /tmp/a.wav wait",
                  SoundCommand{SoundVerb::Stop, "/tmp/a.wav", true}}),
    case_name);

// In "play wait" the last word is taken as the flag, which leaves no path. The NUL case passes its
// length, 17, since a plain literal would end after "play /tmp/a", 11 characters that form a valid
// command.
INSTANTIATE_TEST_SUITE_P(
    Errors, ParseCommandTest,
    ::testing::Values(
        ParseCase{"empty_text", "", error("empty command")},
        ParseCase{"only_spaces", "   ", error("empty command")},
        ParseCase{"unknown_verb", "open /tmp/a.wav", error("unknown command \"open\"")},
        ParseCase{"verb_glued_to_path", "play/tmp/a.wav",
                  error("unknown command \"play/tmp/a.wav\"")},
        ParseCase{"only_a_verb", "play", error("\"play\" names no file")},
        ParseCase{"only_a_verb_and_spaces", "stop   ", error("\"stop\" names no file")},
        ParseCase{"only_a_verb_and_the_flag", "play wait", error("\"play\" names no file")},
        ParseCase{"nul_inside_the_name", std::string("play /tmp/a\0b.wav", 17),
                  error("file name holds a NUL character")}),
    case_name);

}  // namespace
}  // namespace gobix
