// Shared games' links: any shareable script comes back from its link as it was, a played game's
// link replays to the very state it was taken in, and every kind of bad link is refused with its
// reason before anything plays.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <sstream>

#include "pictures/deflate.h"
#include "pictures/inflate.h"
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

constexpr auto kKey = Input::Kind::key;
constexpr auto kClick = Input::Kind::click;

Script held_keys(std::size_t count) {
    Script s;
    std::mt19937 rng(3);
    playback::Millis t = 500;
    for (std::size_t i = 0; i < count; ++i) {
        t += 33 + static_cast<int>(rng() % 3) - 1;  // a key held down: the keyboard's repeats
        s.inputs.push_back({t, kKey, 37 + static_cast<int>(i / 90 % 4)});
    }
    s.end = t + 1;
    return s;
}

TEST(Link, GivesBackEveryShareableScript) {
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
        EXPECT_EQ(fragment.find_first_not_of("0123456789.ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "abcdefghijklmnopqrstuvwxyz-_"),
                  std::string::npos)
            << fragment;
        for (const std::string& link :
             {fragment, "https://example.org/gobix/index.html?speed=max#" + fragment,
              "  \n#" + fragment + "\r\n"}) {
            const Script back = playback::script_of_link(link);
            EXPECT_EQ(back.inputs, s.inputs) << link.substr(0, 80);
            EXPECT_EQ(back.end, s.end) << link.substr(0, 80);
        }
    }
}

TEST(Link, OfHeldKeysIsCompressedWellBelowItsBound) {
    // Three minutes of a key held down, 30 repeats a second: packed, 2 bytes an input.
    const std::string fragment = playback::link_fragment(held_keys(5400));
    EXPECT_LT(fragment.size(), 5400u);
}

TEST(Link, IsRefusedForAScriptThatIsNotShareable) {
    Script too_many = held_keys(playback::kMostSharedInputs + 1);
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
            playback::link_fragment(s);
            ADD_FAILURE() << "a link for a script of " << s.inputs.size() << " inputs";
        } catch (const LinkError& error) {
            EXPECT_EQ(error.fault(), LinkFault::too_long);
        }
    }
    too_many.inputs.pop_back();
    EXPECT_TRUE(playback::shareable(too_many));
}

// The link of packed bytes made by hand, as the encoder would write them.
std::string link_of_packed(const std::string& packed, const std::string& version = "1") {
    return version + "." + playback::url_safe_base64(pictures::zlib_compress(packed));
}

std::string number(std::uint64_t value) {
    std::string out;
    for (; value >= 0x80; value >>= 7) {
        out += static_cast<char>((value & 0x7F) | 0x80);
    }
    return out + static_cast<char>(value);
}

struct BadLink {
    const char* what;
    std::string link;
    LinkFault fault;
    const char* says;
};

std::vector<BadLink> bad_links() {
    const std::string good = playback::link_fragment({{{100, kKey, 37}, {900, kKey, 40}}, 5000});
    std::string altered = good;
    altered[good.size() / 2] = altered[good.size() / 2] == 'A' ? 'B' : 'A';
    const std::string end = number(7);  // the end, at once
    // A stream that unpacks to far more than any shareable script: a few bytes repeated.
    const std::string bomb = link_of_packed(std::string(2'000'000, '\x08') + end);
    const std::string many_inputs(playback::kMostSharedInputs + 1, '\x00');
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
        {"no data", "1.", LinkFault::damaged, "too short"},
        {"cut short by one character", good.substr(0, good.size() - 1), LinkFault::damaged,
         "damaged"},
        {"cut in the middle", good.substr(0, good.size() / 2), LinkFault::damaged, "damaged"},
        {"a character altered", altered, LinkFault::damaged, "damaged"},
        {"something after it", good + "AAAA", LinkFault::damaged, "follows its checksum"},
        {"a block with its own codes", "", LinkFault::damaged, "other than the fixed codes"},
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
    std::vector<BadLink> cases = bad_links();
    // zlib's own compressor writes a block with codes of its own for anything but a few bytes.
    std::string packed;
    for (int i = 0; i < 300; ++i) {
        packed += number((static_cast<std::uint64_t>(i * 37 % 1000) << 3) | (i % 5));
    }
    packed += number(7);
    uLongf size = compressBound(packed.size());
    std::string stream(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
                        reinterpret_cast<const Bytef*>(packed.data()), packed.size(), 9),
              Z_OK);
    stream.resize(size);
    std::string text = "1.";
    {
        static constexpr char kBase64[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::uint32_t held = 0;
        int bits = 0;
        for (const char b : stream) {
            held = (held << 8) | static_cast<std::uint8_t>(b);
            for (bits += 8; bits >= 6; bits -= 6) {
                text += kBase64[(held >> (bits - 6)) & 0x3F];
            }
        }
        if (bits > 0) {
            text += kBase64[(held << (6 - bits)) & 0x3F];
        }
    }
    for (BadLink& c : cases) {
        if (c.link.empty() && c.fault == LinkFault::damaged) {
            c.link = text;
        }
    }
    for (const BadLink& c : cases) {
        try {
            playback::script_of_link(c.link);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const LinkError& error) {
            EXPECT_EQ(error.fault(), c.fault) << c.what << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

// zlib's own compressor, told to use the fixed codes only: its streams are what the reader reads.
std::string zlib_fixed(const std::string& raw) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_FIXED), Z_OK);
    std::string out(deflateBound(&z, raw.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(Inflate, ReadsZlibsFixedCodeStreamsAndItsOwnCompressors) {
    std::mt19937 rng(11);
    std::string noise(70000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(rng() & 0xFF);
    }
    const std::string cases[] = {
        "",
        "a",
        std::string(100000, 'x'),  // matches of 258 bytes, reaching back one byte
        noise,                     // every literal, 8 and 9 bits, and several blocks from zlib
        noise.substr(0, 40000) + noise.substr(7232, 400),  // a match 32 KiB back
    };
    for (const std::string& raw : cases) {
        for (const std::string& stream : {zlib_fixed(raw), pictures::zlib_compress(raw)}) {
            const pictures::Inflated back = pictures::zlib_inflate(stream, raw.size());
            EXPECT_EQ(back.error, "") << raw.size() << " bytes";
            EXPECT_EQ(back.bytes == raw, true) << raw.size() << " bytes";
            if (!raw.empty()) {
                const pictures::Inflated bounded = pictures::zlib_inflate(stream, raw.size() - 1);
                EXPECT_TRUE(bounded.too_long) << raw.size() << " bytes";
                EXPECT_TRUE(bounded.bytes.empty());
            }
        }
    }
}

TEST(Inflate, RefusesAStreamWhoseChecksumIsNotItsData) {
    std::string stream = pictures::zlib_compress("0 key 37\n2500 key 40\n");
    ASSERT_EQ(pictures::zlib_inflate(stream, 100).error, "");
    stream.back() = static_cast<char>(stream.back() ^ 1);
    EXPECT_EQ(pictures::zlib_inflate(stream, 100).error, "its checksum does not match its data");
}

// A played game's link, taken at any moment, replays to the state the game was in then.
TEST(Link, OfAPlayedGameReplaysItToTheSameState) {
    for (const std::uint64_t seed : {1, 2}) {
        for (const playback::Millis until : {180000, 41234}) {
            Settings settings;
            settings.shown = EventKinds::none();
            settings.state = true;
            settings.record = true;
            const testing::Run played =
                testing::replay(playback::script_text({{}, until}), settings, Bot(seed));
            ASSERT_TRUE(played.played.has_value());
            const std::string link = playback::link_fragment(*played.played);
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
    Settings shown;
    shown.shown = *EventKinds::parse("send");
    const testing::Run sends = testing::replay(keys, shown);
    const std::string tune = testing::lines_from(sends, "Halleluj", 1).at(0);
    const playback::Millis over = std::stoll(tune.substr(tune.find(':') + 1));
    const auto ending_at = [&](playback::Millis end) {
        Script script = random_script(7, end);
        Settings settings;
        settings.shown = EventKinds::none();
        settings.state = true;
        return testing::replay(playback::script_text(script), settings);
    };
    const auto field = [](const std::string& state, const std::string& name) {
        const std::size_t at = state.find("\"" + name + "\":");
        return std::stoll(state.substr(at + name.size() + 3));
    };
    const testing::Run before = ending_at(over - 1);
    const nombre finished = field(before.lines.back(), "score");
    ASSERT_GT(finished, 0);
    EXPECT_EQ(before.end_score, finished);
    for (const playback::Millis end : {over, over + 1, over + testing::kHalleluj - 1}) {
        const testing::Run during = ending_at(end);
        EXPECT_EQ(field(during.lines.back(), "score"), 0) << end;  // the handler cleared it
        EXPECT_EQ(during.end_score, finished) << end;
    }
    const testing::Run after = ending_at(over + testing::kHalleluj);
    EXPECT_EQ(after.end_score, field(after.lines.back(), "score"));
    EXPECT_EQ(after.end_score, 0);

    // Played through at once on a silent window, as a demo learns its final score: the same.
    for (const playback::Millis end : {over - 1, over, over + 1, over + testing::kHalleluj}) {
        EXPECT_EQ(playback::score_at_end(random_script(7, end), testing::known_lengths()),
                  ending_at(end).end_score)
            << end;
    }
}

}  // namespace
}  // namespace gobix::replay
