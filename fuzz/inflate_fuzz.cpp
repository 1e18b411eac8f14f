// The link reader's decompressor against zlib, its oracle. The first byte says what the rest is:
//   0: a stream of any bytes: it never crashes or hangs the reader, and the reader accepts it
//      exactly when zlib reads it whole, with the same bytes;
//   1: bytes that zlib compresses, then 2: a game (a press's time and key per two bytes) that
//      zlib compresses packed, at the level, strategy, window and memory level of the next three
//      bytes: the reader gives back the bytes, and the link of the stream the game.
#include <zlib.h>

#include <array>
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "pictures/inflate.h"
#include "playback/link.h"

namespace {

using gobix::fuzz::require;
namespace pictures = gobix::pictures;
namespace playback = gobix::playback;

constexpr std::size_t kLongest = std::size_t{1} << 18;

struct ZlibWay {
    int level = 6;
    int strategy = Z_DEFAULT_STRATEGY;
    int window_bits = 15;
    int memory_level = 8;
};

ZlibWay way_of(std::string_view& rest) {
    ZlibWay way;
    if (rest.size() < 3) {
        return way;
    }
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(rest[i]); };
    constexpr std::array<int, 5> kStrategies = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY,
                                                Z_RLE, Z_FIXED};
    way.level = byte(0) % 10;
    way.strategy = kStrategies[byte(1) % kStrategies.size()];
    way.window_bits = 8 + byte(2) % 8;
    way.memory_level = 1 + (byte(2) >> 3) % 9;
    rest.remove_prefix(3);
    return way;
}

std::string zlib_deflate(std::string_view raw, const ZlibWay& way) {
    z_stream z{};
    require(deflateInit2(&z, way.level, Z_DEFLATED, way.window_bits, way.memory_level,
                         way.strategy) == Z_OK,
            "zlib refused its settings");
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
    deflateEnd(&z);
    require(status == Z_STREAM_END, "zlib did not finish its stream");
    return out;
}

// What zlib reads of `stream`: its bytes if it reads it whole, up to kLongest bytes and with
// nothing after it; otherwise nothing, and whether it was refused for its length.
struct ZlibRead {
    bool whole = false;
    bool too_long = false;
    std::string bytes;
};

ZlibRead zlib_read(std::string_view stream) {
    ZlibRead read;
    z_stream z{};
    require(inflateInit(&z) == Z_OK, "zlib's inflate did not start");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out(kLongest + 1, '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    read.too_long = out.size() > kLongest;
    read.whole = status == Z_STREAM_END && z.avail_in == 0 && !read.too_long;
    if (read.whole) {
        read.bytes = out;
    }
    inflateEnd(&z);
    return read;
}

void check_against_zlib(std::string_view stream) {
    const pictures::Inflated ours = pictures::zlib_inflate(stream, kLongest);
    const ZlibRead theirs = zlib_read(stream);
    require(ours.error.empty() == theirs.whole, "a stream one reader accepts and the other not");
    require(ours.bytes == theirs.bytes, "a stream read otherwise than zlib reads it");
    if (ours.too_long) {
        require(theirs.too_long, "a stream refused as too long that zlib finds shorter");
    }
}

void check_compressed(std::string_view raw, const ZlibWay& way) {
    const pictures::Inflated back = pictures::zlib_inflate(zlib_deflate(raw, way), raw.size());
    require(back.error.empty() && back.bytes == raw, "zlib's stream not given back");
}

void check_game(std::string_view rest, const ZlibWay& way) {
    playback::Script game;
    playback::Millis t = 0;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
        t += playback::Millis{static_cast<std::uint8_t>(rest[i])} * 37;
        const int key = static_cast<std::uint8_t>(rest[i + 1]);  // 0: the "KC" click
        game.inputs.push_back(
            {t, key == 0 ? playback::Input::Kind::click : playback::Input::Kind::key, key});
    }
    game.end = t + static_cast<playback::Millis>(rest.size());
    const std::string stream = zlib_deflate(playback::packed_script(game), way);
    const playback::Script back =
        playback::script_of_link("1." + playback::url_safe_base64(stream));
    require(back.inputs == game.inputs && back.end == game.end, "a game that zlib's link changes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            check_against_zlib(rest);
            break;
        case 1: {
            const ZlibWay way = way_of(rest);
            check_compressed(rest, way);
            break;
        }
        default: {
            const ZlibWay way = way_of(rest);
            check_game(rest, way);
            break;
        }
    }
    return 0;
}
