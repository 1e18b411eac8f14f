// The link reader's decompressor against zlib's own compressor: every level, strategy, window
// and memory level zlib offers gives back its input, bounded as it inflates; a stream that breaks
// any rule of the format is refused with its reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "pictures/deflate.h"
#include "pictures/inflate.h"
#include "playback/link.h"

namespace gobix::pictures {
namespace {

struct ZlibWay {
    int level;
    int strategy;
    int window_bits;
    int memory_level;
};

// Written a piece at a time, as zlib's own bound on its output is not kept for every setting.
std::string zlib_deflate(const std::string& raw, const ZlibWay& way) {
    z_stream z{};
    EXPECT_EQ(
        deflateInit2(&z, way.level, Z_DEFLATED, way.window_bits, way.memory_level, way.strategy),
        Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    std::string out;
    int status = Z_OK;
    while (status == Z_OK) {
        std::array<Bytef, 16384> piece;
        z.next_out = piece.data();
        z.avail_out = piece.size();
        status = deflate(&z, Z_FINISH);
        out.append(reinterpret_cast<const char*>(piece.data()), piece.size() - z.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END);
    deflateEnd(&z);
    return out;
}

std::string noise(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out) {
        c = static_cast<char>(rng() & 0xFF);
    }
    return out;
}

// What zlib is given: a played game's packed script, the bytes a link most often holds, and
// bytes that reach every corner of the format.
std::vector<std::string> raw_cases() {
    playback::Script game;
    std::mt19937 rng(5);
    playback::Millis t = 0;
    for (int i = 0; i < 3000; ++i) {
        t += static_cast<playback::Millis>(rng() % (i % 50 == 0 ? 90000 : 400));
        const int keys[] = {37, 38, 39, 40, 32, 80, 27};
        game.inputs.push_back({t, playback::Input::Kind::key, keys[rng() % 7]});
    }
    game.end = t + 5000;
    const std::string random = noise(33000, 11);
    return {
        "",
        "a",
        playback::packed_script(game),
        std::string(20000, 'x'),           // matches of 258 bytes, reaching back one byte
        random,                            // every literal, and stored blocks
        random + random.substr(232, 400),  // a match 32 KiB back
        random.substr(0, 300) + std::string(5000, '\0') + random.substr(0, 300),
    };
}

TEST(Inflate, GivesBackWhatZlibWritesAtEveryLevelStrategyAndWindow) {
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    const std::vector<std::string> raws = raw_cases();
    for (const std::string& raw : raws) {
        for (int level = 0; level <= 9; ++level) {
            for (const int strategy : strategies) {
                for (int window_bits = 8; window_bits <= 15; ++window_bits) {
                    for (const int memory_level : {1, 9}) {
                        const ZlibWay way{level, strategy, window_bits, memory_level};
                        const std::string stream = zlib_deflate(raw, way);
                        const Inflated back = zlib_inflate(stream, raw.size());
                        ASSERT_EQ(back.error, "")
                            << raw.size() << " bytes, level " << level << ", strategy " << strategy
                            << ", window " << window_bits << ", memory " << memory_level;
                        ASSERT_TRUE(back.bytes == raw) << raw.size() << " bytes, level " << level;
                    }
                }
            }
        }
        // And this game's own compressor, of one block in the fixed codes.
        EXPECT_TRUE(zlib_inflate(zlib_compress(raw), raw.size()).bytes == raw) << raw.size();
    }
}

TEST(Inflate, RefusesAStreamWhoseChecksumIsNotItsData) {
    std::string stream = zlib_compress("0 key 37\n2500 key 40\n");
    ASSERT_EQ(zlib_inflate(stream, 100).error, "");
    stream.back() = static_cast<char>(stream.back() ^ 1);
    EXPECT_EQ(zlib_inflate(stream, 100).error, "its checksum does not match its data");
}

TEST(Inflate, RefusesAStreamPastItsBoundAsItInflates) {
    for (const std::string& raw : raw_cases()) {
        if (raw.empty()) {
            continue;
        }
        for (const std::string& stream :
             {zlib_compress(raw), zlib_deflate(raw, {9, Z_DEFAULT_STRATEGY, 15, 9}),
              zlib_deflate(raw, {0, Z_DEFAULT_STRATEGY, 15, 9})}) {
            const Inflated bounded = zlib_inflate(stream, raw.size() - 1);
            EXPECT_TRUE(bounded.too_long) << raw.size() << " bytes: " << bounded.error;
            EXPECT_TRUE(bounded.bytes.empty());
        }
    }
    // A few kilobytes that would inflate to 50 MB are refused at the bound: not after it (that
    // would take the 50 MB first), and with the checksum, which comes last, never reached.
    const std::string bomb =
        zlib_deflate(std::string(std::size_t{50'000'000}, '\0'), {9, Z_DEFAULT_STRATEGY, 15, 9});
    ASSERT_LT(bomb.size(), 64'000u);
    const Inflated refused = zlib_inflate(bomb, 700'000);
    EXPECT_TRUE(refused.too_long);
    EXPECT_EQ(refused.error, "it holds more than 700000 bytes");
}

// Deflate's bits for streams made by hand, least significant first; a Huffman code most
// significant first.
class Bits {
  public:
    Bits& put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bit((value >> i) & 1u);
        }
        return *this;
    }
    Bits& code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            bit((value >> i) & 1u);
        }
        return *this;
    }
    // A block with codes of its own, BFINAL set: the code-length code gives lengths 0 to 15 a
    // code of four bits each (the length itself), and the two codes' lengths follow in it.
    Bits& dynamic_header(const std::vector<int>& literal_lengths,
                         const std::vector<int>& distance_lengths) {
        put(1, 1).put(2, 2);
        put(static_cast<std::uint32_t>(literal_lengths.size() - 257), 5);
        put(static_cast<std::uint32_t>(distance_lengths.size() - 1), 5);
        put(15, 4);
        for (const int symbol :
             {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15}) {
            put(symbol < 16 ? 4 : 0, 3);
        }
        for (const auto* lengths : {&literal_lengths, &distance_lengths}) {
            for (const int length : *lengths) {
                code(static_cast<std::uint32_t>(length), 4);
            }
        }
        return *this;
    }
    // The bits so far as a zlib stream, with a checksum of `data`.
    std::string stream(const std::string& data = "") const {
        std::string out = "\x78\x01" + bytes_;
        if (used_ != 0) {
            out += static_cast<char>(byte_);
        }
        const std::uint32_t check = adler32(data);
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>((check >> shift) & 0xFF);
        }
        return out;
    }

  private:
    void bit(std::uint32_t b) {
        byte_ |= b << used_;
        if (++used_ == 8) {
            bytes_ += static_cast<char>(byte_);
            byte_ = 0;
            used_ = 0;
        }
    }
    std::string bytes_;
    std::uint32_t byte_ = 0;
    int used_ = 0;
};

// Lengths for `count` symbols, all 0 but those given.
std::vector<int> lengths(std::size_t count, std::initializer_list<std::pair<int, int>> given) {
    std::vector<int> out(count, 0);
    for (const auto& [symbol, length] : given) {
        out[static_cast<std::size_t>(symbol)] = length;
    }
    return out;
}

TEST(Inflate, ReadsTheSmallestCodesDeflateAllows) {
    // A literal code of the end of block alone, in one bit, and no distances: an empty block.
    EXPECT_EQ(
        zlib_inflate(Bits().dynamic_header(lengths(257, {{256, 1}}), {0}).code(0, 1).stream(), 10)
            .error,
        "");
    // "aaaa": a literal, then a match through a distance code of one symbol in one bit.
    const std::string aaaa = Bits()
                                 .dynamic_header(lengths(258, {{'a', 2}, {256, 2}, {257, 1}}), {1})
                                 .code(2, 2)  // 'a'
                                 .code(0, 1)
                                 .code(0, 1)  // length 3, distance 1
                                 .code(3, 2)  // the end
                                 .stream("aaaa");
    const Inflated back = zlib_inflate(aaaa, 10);
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.bytes, "aaaa");
}

TEST(Inflate, RefusesEveryBrokenStreamWithItsReason) {
    const std::vector<int> no_distances = {0};
    struct Broken {
        const char* what;
        std::string stream;
        const char* says;
    };
    const std::string dictionary("\x78\x20\x00\x00\x00\x01", 6);  // 0x7820 is a multiple of 31
    const Broken cases[] = {
        {"nothing", "", "too short for a zlib stream"},
        {"not deflate", "\x79\x01\x03", "does not start as a zlib stream"},
        {"a window past 32 KiB", "\x88\x01\x03", "does not start as a zlib stream"},
        {"a header check that fails", "\x78\x02\x03", "does not start as a zlib stream"},
        {"a preset dictionary", dictionary, "asks for a preset dictionary"},
        {"a block of type 3", Bits().put(1, 1).put(3, 2).stream(),
         "of a type deflate does not have"},
        {"cut in a block", Bits().put(1, 1).put(1, 2).stream().substr(0, 3), "in the middle"},
        {"a stored block's check",
         Bits().put(1, 1).put(0, 2).put(0, 5).put(5, 16).put(5, 16).stream(),
         "stored block's length"},
        {"287 literal symbols", Bits().put(1, 1).put(2, 2).put(30, 5).put(0, 5).put(0, 4).stream(),
         "more symbols than deflate has"},
        {"31 distance symbols", Bits().put(1, 1).put(2, 2).put(0, 5).put(30, 5).put(0, 4).stream(),
         "more symbols than deflate has"},
        // The code-length code: 16, 17, 18 and 0 each in one bit, or 16 alone in one.
        {"a code-length code of too many codes",
         Bits()
             .put(1, 1)
             .put(2, 2)
             .put(0, 5)
             .put(0, 5)
             .put(0, 4)
             .put(1, 3)
             .put(1, 3)
             .put(1, 3)
             .put(1, 3)
             .stream(),
         "more codes than there are"},
        {"a code-length code with codes unused",
         Bits().put(1, 1).put(2, 2).put(0, 5).put(0, 5).put(0, 4).put(1, 3).put(0, 9).stream(),
         "leave some codes unused"},
        // 16 (repeat) and 0 each in one bit: 0 is "0", 16 is "1".
        {"a repeat before the first length",
         Bits()
             .put(1, 1)
             .put(2, 2)
             .put(0, 5)
             .put(0, 5)
             .put(0, 4)
             .put(1, 3)
             .put(0, 6)
             .put(1, 3)
             .code(1, 1)
             .put(0, 2)
             .stream(),
         "repeat a length before the first"},
        // 18 (a run of zeros) and 0 each in one bit: 0 is "0", 18 is "1"; 138 zeros, twice.
        {"more lengths than symbols",
         Bits()
             .put(1, 1)
             .put(2, 2)
             .put(0, 5)
             .put(0, 5)
             .put(0, 4)
             .put(0, 6)
             .put(1, 3)
             .put(1, 3)
             .code(1, 1)
             .put(127, 7)
             .code(1, 1)
             .put(127, 7)
             .stream(),
         "more lengths than symbols"},
        {"no end of block",
         Bits().dynamic_header(lengths(257, {{0, 1}, {1, 1}}), no_distances).stream(),
         "no end of block"},
        {"a literal code of too many codes",
         Bits().dynamic_header(lengths(257, {{0, 1}, {1, 1}, {256, 1}}), no_distances).stream(),
         "more codes than there are"},
        {"a literal code with codes unused",
         Bits().dynamic_header(lengths(257, {{0, 2}, {256, 2}}), no_distances).stream(),
         "leave some codes unused"},
        {"a distance code with codes unused",
         Bits().dynamic_header(lengths(257, {{256, 1}, {0, 1}}), {2, 2, 2}).stream(),
         "leave some codes unused"},
        {"a code that stands for nothing",
         Bits().dynamic_header(lengths(257, {{256, 1}}), no_distances).code(1, 1).stream(),
         "stands for nothing"},
        {"a match with no distance code",
         Bits()
             .dynamic_header(lengths(258, {{256, 1}, {257, 1}}), no_distances)
             .code(1, 1)
             .stream(),
         "stands for nothing"},
        {"a match before the beginning",
         Bits()
             .dynamic_header(lengths(258, {{256, 1}, {257, 1}}), {1})
             .code(1, 1)
             .code(0, 1)
             .stream(),
         "refers back before its beginning"},
        // The fixed codes: 286 is 11000110, distance 30 is 11110, after length 3 (0000001).
        {"the fixed code's length 286", Bits().put(1, 1).put(1, 2).code(0xC6, 8).stream(),
         "length code deflate does not have"},
        {"the fixed code's distance 30",
         Bits().put(1, 1).put(1, 2).code(0x30 + 'a', 8).code(1, 7).code(30, 5).stream(),
         "distance code deflate does not have"},
        {"a wrong checksum", Bits().put(1, 1).put(1, 2).code(0, 7).stream("x"),
         "checksum does not match"},
        {"bytes after the checksum", Bits().put(1, 1).put(1, 2).code(0, 7).stream() + "x",
         "follows its checksum"},
        {"no checksum", Bits().put(1, 1).put(1, 2).code(0, 7).stream().substr(0, 5),
         "ends before its checksum"},
    };
    for (const Broken& c : cases) {
        const Inflated refused = zlib_inflate(c.stream, 1000);
        EXPECT_NE(refused.error.find(c.says), std::string::npos) << c.what << ": " << refused.error;
        EXPECT_FALSE(refused.too_long) << c.what;
        EXPECT_TRUE(refused.bytes.empty()) << c.what;
    }
}

TEST(Inflate, RefusesEveryStreamCutShortAndEveryByteAltered) {
    const std::string raw = raw_cases()[2];
    const std::string stream = zlib_deflate(raw, {9, Z_DEFAULT_STRATEGY, 15, 9});
    for (std::size_t size = 0; size < stream.size(); ++size) {
        EXPECT_NE(zlib_inflate(stream.substr(0, size), raw.size()).error, "") << size;
    }
    for (std::size_t at = 0; at < stream.size(); at += 7) {
        std::string altered = stream;
        altered[at] = static_cast<char>(altered[at] ^ (1 << (at % 8)));
        const Inflated back = zlib_inflate(altered, raw.size());
        EXPECT_TRUE(!back.error.empty() || back.bytes == raw) << at;
    }
}

}  // namespace
}  // namespace gobix::pictures
