/*
 * Feeds script text to parse_script and checks the inputs and end it gives, or the error it
 * throws. Two kinds of failure are kept apart: a malformed line gives a ScriptError that carries
 * its line number, while a source that fails or is too long gives ScriptUnreadable. The bounds on
 * time, key code and length are tried at the last value allowed and just past it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "playback/script.h"

namespace gobix::replay {
namespace {

playback::Script parse(const std::string& text) {
    std::istringstream in(text);
    return playback::parse_script(in);
}

TEST(Script, ReadsKeysClicksCommentsAndTheEnd) {
    // Covers the layouts allowed: leading blanks, tabs, a carriage return before the newline,
    // comments on a line of their own or after an input, and two inputs at the same moment.
    const playback::Script s = parse(
        "# a capture\n"
        "\n"
        "  100 key 37   # left\n"
        "100\tkey 38\r\n"
        "2500 click Command1\n"
        "2600 key 255   # the highest key code\n"
        "2700 key 0\n"
        "9000 end\n"
        "   # nothing after the end but comments\n");
    // A click carries code 0, and equal times keep the order of the lines.
    const std::vector<playback::Input> expected = {{100, playback::Input::Kind::key, 37},
                                                   {100, playback::Input::Kind::key, 38},
                                                   {2500, playback::Input::Kind::click, 0},
                                                   {2600, playback::Input::Kind::key, 255},
                                                   {2700, playback::Input::Kind::key, 0}};
    EXPECT_EQ(s.inputs, expected);
    EXPECT_EQ(s.end, 9000);
}

TEST(Script, WithoutAnEndLineEndsAtTheLastInput) {
    // Without an end line the last input's time is the end, and with no inputs either it is 0.
    EXPECT_EQ(parse("10 key 40\n700 key 39\n").end, 700);
    EXPECT_EQ(parse("# nothing\n").end, 0);
    EXPECT_EQ(parse("300 end\n").end, 300);
}

// `line` counts from 1 and `says` is a piece of the message.
struct Malformed {
    const char* text;
    std::int64_t line;
    const char* says;
};

class ScriptRefuses : public ::testing::TestWithParam<Malformed> {};

TEST_P(ScriptRefuses, NamingTheLine) {
    const Malformed& m = GetParam();
    try {
        parse(m.text);
        FAIL() << "accepted: " << m.text;
    } catch (const playback::ScriptError& error) {
        EXPECT_EQ(error.line(), m.line);
        EXPECT_NE(std::string(error.what()).find(m.says), std::string::npos) << error.what();
        // The message itself must begin with the line number, so that it is useful even where only
        // what() is shown.
        EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(m.line) + ": ", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptRefuses,
    ::testing::Values(
        Malformed{"100 key 37\n50 key 38\n", 2, "goes back"},
        Malformed{"# c\n\nabc key 37\n", 3, "time"}, Malformed{"-5 key 37\n", 1, "time"},
        Malformed{"12.5 key 37\n", 1, "time"}, Malformed{"100 key\n", 1, "too few"},
        Malformed{"100 key 37 38\n", 1, "too many"}, Malformed{"100 key 300\n", 1, "key code"},
        Malformed{"100 key 256\n", 1, "key code"}, Malformed{"100 key -1\n", 1, "key code"},
        Malformed{"100 key x\n", 1, "key code"}, Malformed{"100 click Command2\n", 1, "Command2"},
        Malformed{"100 jump\n", 1, "unknown input"}, Malformed{"100\n", 1, "expected key"},
        Malformed{"100 end now\n", 1, "too many"},
        Malformed{"100 end\n200 key 37\n", 2, "follow the end"},
        Malformed{"100 end\n200 end\n", 2, "follow the end"},
        Malformed{"100 key 37\n50 end\n", 2, "goes back"},
        Malformed{"8640000001 end\n", 1, "beyond the latest, 8640000000 ms (100 days)"},
        Malformed{"4503599627370496 end\n", 1, "beyond the latest"},
        Malformed{"99999999999999999999 key 37\n", 1, "expected a time"}));

TEST(Script, TakesTimesUpToOneHundredDays) {
    // 100 days of 86400000 ms each, the last time allowed.
    EXPECT_EQ(parse("8640000000 end\n").end, 8'640'000'000);
}

TEST(Script, CountsLinesBeyondTwoBillion) {
    // Made directly, as a script of three billion lines would be too large to parse here. The
    // number is past 2147483647, so a 32-bit line count would not hold it.
    const playback::ScriptError error(3'000'000'000, "x");
    EXPECT_EQ(error.line(), 3'000'000'000);
    EXPECT_STREQ(error.what(), "line 3000000000: x");
}

// A stream that gives `text`, then fails the next read as a disk or a network file would.
class FailingAfter : public std::streambuf {
  public:
    explicit FailingAfter(std::string text) : text_(std::move(text)) {
        // The read area points into the member, not the argument, which was moved from; it stays
        // valid as long as this object does.
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    // Called once the text is used up. The istream's read functions catch the exception and set
    // badbit, which differs from the eofbit of a normal end.
    int_type underflow() override { throw std::ios_base::failure("input/output error"); }

  private:
    std::string text_;
};

// If the failure passed for an end, a cut-off script would be replayed as if it were whole.
TEST(Script, AReadThatFailsMidScriptIsNotTakenForItsEnd) {
    // The lines read before the failure make a valid script that ends at 200 ms.
    FailingAfter source("100 key 37\n200 key 38\n");
    std::istream in(&source);
    EXPECT_THROW(playback::parse_script(in), playback::ScriptUnreadable);
}

TEST(Script, IsReadUpToItsLengthBoundAndRefusedPastIt) {
    const std::string lines = "100 key 37\n# padding to sixty-four bytes, newline included.....\n";
    // The bound below is 64, so this line must be exactly that long for the two reads to fall on
    // either side of it.
    ASSERT_EQ(lines.size(), 64u);
    std::istringstream exactly(lines);
    EXPECT_EQ(playback::parse_script(exactly, 64).inputs.size(), 1u);
    // The extra byte is a mere blank: the bound counts bytes read, whatever they mean.
    std::istringstream one_more(lines + " ");
    try {
        playback::parse_script(one_more, 64);
        FAIL() << "a script one byte past its bound was read";
    } catch (const playback::ScriptUnreadable& error) {
        EXPECT_STREQ(error.what(), "it is longer than 64 bytes");
    }
    // One line with no end, as a device of zeros gives: refused without holding it all.
    std::istringstream endless(std::string(1000, '\0'));
    EXPECT_THROW(playback::parse_script(endless, 999), playback::ScriptUnreadable);
}

TEST(Script, ReadsALastLineWithoutANewline) {
    EXPECT_EQ(parse("10 key 40\n700 key 39").end, 700);
}

}  // namespace
}  // namespace gobix::replay
