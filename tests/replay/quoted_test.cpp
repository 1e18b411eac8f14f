// Outside text in the runners' messages: control bytes, and bytes that are no UTF-8 character,
// written as \xNN; every real character kept.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "playback/quoted.h"

namespace gobix::playback {
namespace {

TEST(Quoted, EscapesControlsAndWhatIsNoCharacterAndKeepsTheRest) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", "'abc'"},
        {"\x1b[2J", "'\\x1b[2J'"},
        {"\xc0\x80", "'\\xc0\\x80'"},                    // an overlong NUL
        {"\xc1\xbf", "'\\xc1\\xbf'"},                    // an overlong '\x7f'
        {"\xf5\x80\x80\x80", "'\\xf5\\x80\\x80\\x80'"},  // past U+10FFFF
        {"\xf7\xbf\xbf\xbf", "'\\xf7\\xbf\\xbf\\xbf'"},
        {"\xf4\x8f\xbf\xbf", "'\xf4\x8f\xbf\xbf'"},  // U+10FFFF itself
        {"\xc2\x9b", "'\\xc2\\x9b'"},                // a terminal's CSI
        {"\xc2\x9f", "'\\xc2\\x9f'"},                // U+009F, the last C1 control
        {"\xc2\xa0", "'\xc2\xa0'"},                  // U+00A0, no control
        {"\xc3\xa9l\xc3\xa8ve", "'\xc3\xa9l\xc3\xa8ve'"},
        {"\xe6\x97", "'\\xe6\\x97'"},  // cut short
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(playback::quoted(text), expected) << expected;
    }
}

TEST(Quoted, BoundsTextButKeepsAFilesNameWhole) {
    const std::string long_name = "/tmp/" + std::string(100, 'a');
    EXPECT_EQ(playback::quoted(long_name),
              "'" + long_name.substr(0, kLongestQuoted) + "'... (105 bytes)");
    EXPECT_EQ(quoted_name(long_name), "'" + long_name + "'");
    EXPECT_EQ(with_quoted_name("cannot open /x\x1b: gone", "/x\x1b"),
              "cannot open '/x\\x1b': gone");
    EXPECT_EQ(with_quoted_name("nothing named", "/y"), "nothing named");
}

}  // namespace
}  // namespace gobix::playback
