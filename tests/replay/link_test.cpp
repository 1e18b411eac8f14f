// Shared games' links: any shareable script comes back from its link as it was, a played game's
// link replays to the very state it was taken in, and every kind of bad link is refused with its
// reason before anything plays.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "pictures/deflate.h"
#include "playback/link.h"
#include "playback/run_ahead.h"
#include "replay_run.h"
#include "sim/replay/random_input.h"

namespace gobix::replay {
namespace {

using playback::Input;
using playback::LinkError;
using playback::LinkFault;
using playback::Script;

// Inputs in the cases below read {time in ms, kind, key code}; a click is written with code 0.
constexpr auto kKey = Input::Kind::key;
constexpr auto kClick = Input::Kind::click;

// Builds `count` key inputs, each 32 to 34 ms after the one before. The key changes every 90
// inputs and goes round 37 to 40: input 89 is key 37, input 90 is key 38, input 360 is key 37
// again. The generator's seed is fixed, so each call with the same count gives the same script.
Script held_keys(std::size_t count) {
    Script s;
    std::mt19937 rng(3);
    playback::Millis t = 500;
    for (std::size_t i = 0; i < count; ++i) {
        // rng() % 3 is 0, 1 or 2, so the step is 32, 33 or 34 ms. The uneven steps keep the packed
        // bytes from being one pair repeated, which would compress far better than real play.
        t += 33 + static_cast<int>(rng() % 3) - 1;  // a key held down: the keyboard's repeats
        s.inputs.push_back({t, kKey, 37 + static_cast<int>(i / 90 % 4)});
    }
    // The end must not come before the last input, or the script would not be shareable.
    s.end = t + 1;
    return s;
}

TEST(Link, GivesBackEveryShareableScript) {
    // The edges of what is shareable: no inputs at all, a game of zero length and one of the
    // greatest length, key codes 0 and 255, several inputs in the same millisecond whose order
    // must survive, and inputs at the very moment the game ends.
    const Script cases[] = {
        {{}, 0},
        {{}, playback::kLongestSharedGame},
        {{{0, kKey, 37}}, 0},
        {{{0, kKey, 0}, {0, kKey, 255}, {0, kClick, 0}, {0, kKey, 32}, {1, kKey, 13}}, 1},
        {{{5, kKey, 38}, {9000, kKey, 40}, {9000, kKey, 39}, {12000, kKey, 27}}, 60000},
        {{{playback::kLongestSharedGame, kKey, 65}}, playback::kLongestSharedGame},
        {{{100, kClick, 0}, {1000, kKey, 80}}, 3600000},
        held_keys(5000),
    };
    for (const Script& s : cases) {
        const std::string fragment = playback::link_fragment(s);
        EXPECT_EQ(fragment.rfind("1.", 0), 0u) << fragment;
        // Every character here can stand in an address's fragment as it is, without
        // percent-encoding.
        EXPECT_EQ(fragment.find_first_not_of("0123456789.ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "abcdefghijklmnopqrstuvwxyz-_"),
                  std::string::npos)
            << fragment;
        // A link may be given as the bare fragment, as a whole address whose query comes before
        // the '#', or as pasted text with blanks and line ends around it.
        for (const std::string& link :
             {fragment, "https://example.org/gobix/index.html?speed=max#" + fragment,
              "  \n#" + fragment + "\r\n"}) {
            const Script back = playback::script_of_link(link);
            // A long script's link runs to thousands of characters, so a failure message shows
            // just its first 80.
            EXPECT_EQ(back.inputs, s.inputs) << link.substr(0, 80);
            EXPECT_EQ(back.end, s.end) << link.substr(0, 80);
        }
    }
}

TEST(Link, OfHeldKeysIsCompressedWellBelowItsBound) {
    // Three minutes of a key held down, 30 repeats a second: packed, 2 bytes an input.
    const std::string fragment = playback::link_fragment(held_keys(5400));
    // 5400 inputs of 2 bytes pack into about 10800 bytes, which base64 alone would turn into some
    // 14400 characters. Staying under 5400 means less than one character an input, which takes
    // real compression.
    EXPECT_LT(fragment.size(), 5400u);
}

TEST(Link, IsRefusedForAScriptThatIsNotShareable) {
    Script too_many = held_keys(playback::kMostSharedInputs + 1);
    // After the script with one input too many, the cases are: an end past the longest game,
    // inputs out of order, an input after the end, and key codes just outside 0 to 255.
    const Script cases[] = {
        too_many,
        {{}, playback::kLongestSharedGame + 1},
        {{{10, kKey, 37}, {5, kKey, 38}}, 20},
        {{{10, kKey, 37}}, 5},
        {{{10, kKey, 256}}, 20},
        {{{10, kKey, -1}}, 20},
    };
    for (const Script& s : cases) {
        EXPECT_FALSE(playback::shareable(s));
        try {
            // The writer refuses what shareable() refuses, and reports too_long even when the
            // trouble is the order of the inputs or a key code.
            playback::link_fragment(s);
            ADD_FAILURE() << "a link for a script of " << s.inputs.size() << " inputs";
        } catch (const LinkError& error) {
            EXPECT_EQ(error.fault(), LinkFault::too_long);
        }
    }
    // `cases` holds its own copy, so this changes nothing above. With one input fewer the same
    // script is shareable, which shows that the count alone had it refused, and that the bound
    // itself is allowed.
    too_many.inputs.pop_back();
    EXPECT_TRUE(playback::shareable(too_many));
}

// The link of packed bytes made by hand, as the encoder would write them.
std::string link_of_packed(const std::string& packed, const std::string& version = "1") {
    // The bytes are compressed into a whole stream with a right checksum, so the reader gets as
    // far as the packed bytes and the case tests what is wrong in them.
    return version + "." + playback::url_safe_base64(pictures::zlib_compress(packed));
}

// Writes a number as 7-bit groups, lowest first, with the high bit set on each byte but the last.
// 800, a key 37 after a gap of 100 ms (100 << 3), becomes a0 06: 800 & 0x7F is 0x20, marked as
// 0xa0, and 800 >> 7 is 6. Zero still takes one byte.
std::string number(std::uint64_t value) {
    std::string out;
    for (; value >= 0x80; value >>= 7) {
        out += static_cast<char>((value & 0x7F) | 0x80);
    }
    return out + static_cast<char>(value);
}

// A link to refuse: `what` names the case in failure messages, and `says` is a piece of text that
// the error's message must contain.
struct BadLink {
    const char* what;
    std::string link;
    LinkFault fault;
    const char* says;
};

// The cases follow the reader's way through a link: its text, its format number, its base64 and
// zlib stream, then the packed game. Most are cut or changed from one good link, so that a single
// thing is wrong in each.
std::vector<BadLink> bad_links() {
    const std::string good = playback::link_fragment({{{100, kKey, 37}, {900, kKey, 40}}, 5000});
    std::string altered = good;
    // The replacement must differ from what stands there, or the link would still be good: 'A'
    // becomes 'B', and anything else becomes 'A'.
    altered[good.size() / 2] = altered[good.size() / 2] == 'A' ? 'B' : 'A';
    // A packed number is a gap in ms shifted left by 3, with a code in the low three bits; code 7
    // ends the game. Plain 7 is therefore an end 0 ms after the last input.
    const std::string end = number(7);  // the end, at once
    // A stream that unpacks to far more than any shareable script: a few bytes repeated.
    const std::string bomb = link_of_packed(std::string(2'000'000, '\x08') + end);
    // Byte 0 is key 37 after a gap of 0 ms, so all these inputs fall at time 0 and the count is
    // the one bound they pass.
    const std::string many_inputs(playback::kMostSharedInputs + 1, '\x00');
    // Ten hours are 36000000 ms, and 36000000 * 8 + 7 fits in five groups, so the number of seven
    // groups is refused for its length. The last case is two characters over the bound, as "1."
    // comes on top of kLongestLink characters.
    return {
        {"nothing", "", LinkFault::not_a_link, "not a game link"},
        {"an address alone", "https://example.org/index.html", LinkFault::not_a_link,
         "not a game link"},
        {"words", "#hello world", LinkFault::not_a_link, "not a game link"},
        {"no version", "#.eAFj", LinkFault::not_a_link, "not a game link"},
        {"a version too long", "#1234567890.eAFj", LinkFault::not_a_link, "not a game link"},
        {"a character no link has", good + "!", LinkFault::not_a_link, "character"},
        {"blanks inside", good.substr(0, 10) + " " + good.substr(10), LinkFault::not_a_link,
         "character"},
        {"an unknown format", "2" + good.substr(1), LinkFault::unknown_format, "format 2"},
        {"format 0", "0" + good.substr(1), LinkFault::unknown_format, "format 0"},
        {"format 1 with a leading zero", "0" + good, LinkFault::unknown_format, "format 01"},
        {"a later format", "10" + good.substr(1), LinkFault::unknown_format,
         "format 10, which this version of the game does not read"},
        {"no data", "1.", LinkFault::damaged, "too short"},
        {"cut short by one character", good.substr(0, good.size() - 1), LinkFault::damaged,
         "damaged"},
        {"cut in the middle", good.substr(0, good.size() / 2), LinkFault::damaged, "damaged"},
        {"a character altered", altered, LinkFault::damaged, "damaged"},
        {"something after it", good + "AAAA", LinkFault::damaged, "follows its checksum"},
        {"no end", link_of_packed(number(100 << 3)), LinkFault::damaged, "ends before"},
        {"bytes after the end", link_of_packed(end + "x"), LinkFault::damaged, "follows its game"},
        {"a time too long to read", link_of_packed("\xff\xff\xff\xff\xff\xff\x01" + end),
         LinkFault::damaged, "too long to read"},
        {"past ten hours", link_of_packed(number((playback::kLongestSharedGame + 1) << 3 | 7)),
         LinkFault::too_long, "10 hours"},
        {"too many inputs", link_of_packed(many_inputs + end), LinkFault::too_long, "inputs"},
        {"a bomb", bomb, LinkFault::too_long, "inputs"},
        {"longer than 64 KiB", "1." + std::string(playback::kLongestLink, 'A'), LinkFault::too_long,
         "longer than 65536"},
    };
}

TEST(Link, RefusesEveryBadLinkWithItsReason) {
    const std::vector<BadLink> cases = bad_links();
    for (const BadLink& c : cases) {
        try {
            playback::script_of_link(c.link);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const LinkError& error) {
            EXPECT_EQ(error.fault(), c.fault) << c.what << ": " << error.what();
            // The fault alone would not tell apart the many cases that share one, so the message
            // must also name the right reason.
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

// The same packed game recompressed by zlib, at any level and with any strategy: the same script.
TEST(Link, ReadsAnyZlibStreamOfItsPackedGame) {
    // At level 0 zlib stores the bytes uncompressed, so the script must be small enough for that
    // too: 3000 inputs are about 6000 bytes, or some 8000 characters, well within the 65536 a link
    // may have.
    const Script game = held_keys(3000);
    const std::string packed = playback::packed_script(game);
    for (int level = 0; level <= 9; ++level) {
        for (const int strategy :
             {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
            z_stream z{};
            ASSERT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
            // deflateBound gives the most that one call with Z_FINISH can need, so the single
            // deflate below reaches Z_STREAM_END.
            std::string stream(deflateBound(&z, packed.size()), '\0');
            // zlib's next_in may be declared without const, but deflate just reads from it.
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
            z.avail_in = static_cast<uInt>(packed.size());
            z.next_out = reinterpret_cast<Bytef*>(stream.data());
            z.avail_out = static_cast<uInt>(stream.size());
            ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
            // The unused rest of the buffer must go before encoding, as bytes after the stream's
            // checksum make a link damaged.
            stream.resize(z.total_out);
            deflateEnd(&z);
            const Script back = playback::script_of_link("1." + playback::url_safe_base64(stream));
            EXPECT_EQ(back.inputs, game.inputs) << level << " " << strategy;
            EXPECT_EQ(back.end, game.end) << level << " " << strategy;
        }
    }
}

// Each number in as few 7-bit groups as it needs: 127 in one, every power 2^(7k) in k + 1.
TEST(Link, PacksANumberInTheFewestGroups) {
    const struct {
        playback::Millis t;
        std::string bytes;
    } cases[] = {
        {15, std::string("\x78", 1)},                        // 15 * 8 + 0 = 127
        {16, std::string("\x80\x01", 2)},                    // 128
        {2048, std::string("\x80\x80\x01", 3)},              // 2^14
        {262144, std::string("\x80\x80\x80\x01", 4)},        // 2^21
        {33554432, std::string("\x80\x80\x80\x80\x01", 5)},  // 2^28
    };
    for (const auto& c : cases) {
        // The end is at the input's own time, so its gap is 0 and it packs into the single byte 07
        // expected after the input's bytes.
        const Script s{{{c.t, kKey, 37}}, c.t};
        EXPECT_EQ(playback::packed_script(s), c.bytes + '\x07') << c.t;
        const Script back = playback::script_of_link(playback::link_fragment(s));
        EXPECT_EQ(back.inputs, s.inputs) << c.t;
    }
}

// The bounds at their very edge: 64 KiB of text is read and one character more is not; a game
// whose two gaps of six hours each pass ten hours together is too long, each alone is not.
TEST(Link, HoldsItsBoundsAtTheirEdge) {
    const std::string fragment = playback::link_fragment({{{100, kKey, 37}}, 5000});
    const std::string address = "https://example.org/#" + fragment;
    // Padding in front brings the whole text to the bound. The blanks count towards it although
    // the reader skips them, so one blank more is refused.
    const std::string exactly = std::string(playback::kLongestLink - address.size(), ' ') + address;
    ASSERT_EQ(exactly.size(), playback::kLongestLink);
    EXPECT_EQ(playback::script_of_link(exactly).end, 5000);
    try {
        playback::script_of_link(" " + exactly);
        ADD_FAILURE() << "a link of 64 KiB and one character read";
    } catch (const LinkError& error) {
        EXPECT_EQ(error.fault(), LinkFault::too_long);
    }

    // Six hours are 21600000 ms, so one such gap is within ten hours and two make 43200000 ms,
    // which is not. The reader has to check the running sum, not each gap by itself.
    constexpr playback::Millis kSixHours = playback::Millis{6} * 60 * 60 * 1000;
    EXPECT_EQ(playback::script_of_link(link_of_packed(number(kSixHours << 3 | 7))).end, kSixHours);
    try {
        // The first number is key 37 at six hours, the second the end another six hours later.
        playback::script_of_link(
            link_of_packed(number(kSixHours << 3) + number(kSixHours << 3 | 7)));
        ADD_FAILURE() << "twelve hours read";
    } catch (const LinkError& error) {
        EXPECT_EQ(error.fault(), LinkFault::too_long);
        EXPECT_NE(std::string(error.what()).find("10 hours"), std::string::npos) << error.what();
    }
}

// A character added to a whole link is refused, whatever the bits its last character left over:
// when they were none, the character alone would hold no byte.
TEST(Link, IsRefusedWithOneCharacterMore) {
    // The base64 length modulo 4, without the "1.". 0 means whole groups with no bits over; 2
    // means a last group of one byte with 4 bits over; 3 means two bytes with 2 bits over. A
    // remainder of 1 cannot occur, since 6 bits hold no byte.
    std::set<std::size_t> left_over;
    Script s;
    for (int n = 0; n < 12; ++n) {
        s.inputs.push_back({playback::Millis{n} * 997, kKey, 37 + n % 4});
        s.end = playback::Millis{n} * 997 + 5;
        const std::string fragment = playback::link_fragment(s);
        left_over.insert((fragment.size() - 2) % 4);
        // In url-safe base64 'A' is six zero bits and '_' six one bits, with 'Q' between them, so
        // neither zero nor set bits in the extra character let it pass.
        for (const char more : {'A', 'Q', '_'}) {
            try {
                playback::script_of_link(fragment + more);
                ADD_FAILURE() << fragment << more << ": read";
            } catch (const LinkError& error) {
                EXPECT_EQ(error.fault(), LinkFault::damaged) << fragment << more;
            }
        }
    }
    // Makes sure that the twelve scripts really met every possible remainder; without this, a
    // change in the compressed sizes could leave one untested unnoticed.
    EXPECT_EQ(left_over, (std::set<std::size_t>{0, 2, 3}));
}

// docs/LINKS.md's example: its script's link, its zlib stream and its packed bytes are the real
// writer's and reader's.
TEST(Link, IsWrittenAndReadAsItsDocumentShows) {
    std::ifstream file(GOBIX_SOURCE_DIR "/docs/LINKS.md");
    ASSERT_TRUE(file) << "docs/LINKS.md";
    const std::string page((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // Gives the text of the first fenced block after a marker, from behind the opening fence and
    // its newline (4 characters) up to the closing fence. The block's last newline stays in it,
    // which is why the link is compared with "\n" added.
    const auto block_after = [&](const std::string& marker) {
        const std::size_t from = page.find("```\n", page.find(marker)) + 4;
        return page.substr(from, page.find("```", from) - from);
    };
    const auto hex_of = [](const std::string& bytes) {
        std::string out;
        for (const char b : bytes) {
            static constexpr char kDigits[] = "0123456789abcdef";
            // char may be signed: without the cast a byte from 0x80 up could shift to a negative
            // index.
            out += kDigits[static_cast<std::uint8_t>(b) >> 4];
            out += kDigits[static_cast<std::uint8_t>(b) & 15];
        }
        return out;
    };
    std::istringstream script_text(block_after("<!-- example script -->"));
    const Script script = playback::parse_script(script_text);
    const std::string link = block_after("<!-- example link -->");
    ASSERT_EQ(link.back(), '\n');
    EXPECT_EQ(playback::link_fragment(script) + "\n", link);
    // The link still has its newline here, so this also reads it as one copied with its line end.
    const Script back = playback::script_of_link(link);
    EXPECT_EQ(back.inputs, script.inputs);
    EXPECT_EQ(back.end, script.end);

    // The stream of step 2, and the packed bytes of the table's first column.
    const std::size_t stream_at = page.find("the zlib stream `") + 17;
    std::string stream = page.substr(stream_at, page.find('`', stream_at) - stream_at);
    // The page spaces its hex digits out for reading, while hex_of writes them without blanks.
    stream.erase(std::remove(stream.begin(), stream.end(), ' '), stream.end());
    // Compares the stream byte for byte, so a change to the compressor's output means a new
    // example in the page, even if the link still reads back well.
    EXPECT_EQ(hex_of(pictures::zlib_compress(playback::packed_script(script))), stream);
    std::string packed;
    std::istringstream table(page.substr(page.find("<!-- example packed -->")));
    for (std::string row; std::getline(table, row);) {
        // Rows of data open with a backquoted cell; the table's heading, its rule and ordinary
        // text do not, and are passed over. The scan runs to the end of the page, so a later table
        // with such rows would add its digits too.
        if (row.rfind("| `", 0) != 0) {
            continue;
        }
        // The cell starts behind "| " and runs to the next " |". From a row such as "| `a0 06` |
        // ..." the loop below keeps a006, dropping backquotes and blanks.
        const std::string cell = row.substr(2, row.find(" |", 2) - 2);
        for (const char c : cell) {
            if (std::isxdigit(static_cast<unsigned char>(c)) != 0) {
                packed += c;
            }
        }
    }
    EXPECT_EQ(hex_of(playback::packed_script(script)), packed);
    // 22 hex digits, so 11 packed bytes. This also catches a table that was not found, or rows
    // that no longer match.
    EXPECT_EQ(packed.size(), 22u);
}

// A played game's link, taken at any moment, replays to the state the game was in then.
TEST(Link, OfAPlayedGameReplaysItToTheSameState) {
    for (const std::uint64_t seed : {1, 2}) {
        for (const playback::Millis until : {180000, 41234}) {
            // With no events shown and the state asked for, the last line of a run is its state.
            // Recording makes the run hand back the script of what the bot pressed.
            Settings settings;
            settings.shown = EventKinds::none();
            settings.state = true;
            settings.record = true;
            const testing::Run played =
                testing::replay(playback::script_text({{}, until}), settings, Bot(seed));
            ASSERT_TRUE(played.played.has_value());
            const std::string link = playback::link_fragment(*played.played);
            // The second run has neither bot nor recording: the inputs read from the link must be
            // enough to reach the same state.
            settings.record = false;
            const testing::Run again =
                testing::replay(playback::script_text(playback::script_of_link(link)), settings);
            // The same state; only its time may differ, as the bot's last look may have moved
            // the clock on without pressing anything.
            const auto state = [](const std::string& line) { return line.substr(line.find(',')); };
            EXPECT_EQ(state(again.lines.back()), state(played.lines.back()))
                << seed << " " << until;
            EXPECT_EQ(again.end_score, played.end_score);
        }
    }
}

TEST(EndScore, OfAGameOverWhoseTuneStillPlaysIsTheFinishedGamesScore) {
    // Ten minutes of random keys lose a game; its game-over tune starts at `over`.
    const std::string keys = playback::script_text(random_script(7, 600000));
    // First the whole ten minutes are run showing just the sends, to find when the game-over tune
    // starts; the runs after it stop around that moment.
    Settings shown;
    shown.shown = *EventKinds::parse("send");
    const testing::Run sends = testing::replay(keys, shown);
    const std::string tune = testing::lines_from(sends, "Halleluj", 1).at(0);
    // The line opens with its time, so the number after the first ':' is the time in ms, and stoll
    // stops at the comma behind it.
    const playback::Millis over = std::stoll(tune.substr(tune.find(':') + 1));
    // Runs the game up to `end`. This counts on random_script giving the same inputs up to `end`
    // for the same seed, whatever the length asked for; otherwise `over` would not be the moment
    // this game is lost.
    const auto ending_at = [&](playback::Millis end) {
        Script script = random_script(7, end);
        Settings settings;
        settings.shown = EventKinds::none();
        settings.state = true;
        return testing::replay(playback::script_text(script), settings);
    };
    const auto field = [](const std::string& state, const std::string& name) {
        const std::size_t at = state.find("\"" + name + "\":");
        // The value starts behind the name, its two quotes and the colon: name.size() + 3, or 8
        // characters for "score".
        return std::stoll(state.substr(at + name.size() + 3));
    };
    const testing::Run before = ending_at(over - 1);
    const nombre finished = field(before.lines.back(), "score");
    // A finished score of 0 could not be told from the cleared one, and the checks below would
    // prove nothing.
    ASSERT_GT(finished, 0);
    EXPECT_EQ(before.end_score, finished);
    // The first two milliseconds of the tune and its last one: the tune plays from `over` up to,
    // but not including, over + kHalleluj.
    for (const playback::Millis end : {over, over + 1, over + testing::kHalleluj - 1}) {
        const testing::Run during = ending_at(end);
        EXPECT_EQ(field(during.lines.back(), "score"), 0) << end;  // the handler cleared it
        EXPECT_EQ(during.end_score, finished) << end;
    }
    // Once the tune is over, the finished game no longer counts, and the end score is again the
    // one in the state, which is 0.
    const testing::Run after = ending_at(over + testing::kHalleluj);
    EXPECT_EQ(after.end_score, field(after.lines.back(), "score"));
    EXPECT_EQ(after.end_score, 0);

    // Played through at once on a silent window, as a demo learns its final score: the same.
    for (const playback::Millis end : {over - 1, over, over + 1, over + testing::kHalleluj}) {
        // The ends lie on both sides of the tune's start and at the first moment after it, and
        // each is held against the full replay's end score, not against a fixed number.
        EXPECT_EQ(playback::score_at_end(random_script(7, end), testing::known_lengths()),
                  ending_at(end).end_score)
            << end;
    }
}

}  // namespace
}  // namespace gobix::replay
