/*
 * Writes an image as a PNG signature and three chunks: header, compressed pixel rows, end. Whether
 * every pixel is opaque is settled first, because the header's colour type and the number of bytes
 * a pixel takes in the rows must agree. put_chunk() frames each part with its length and CRC.
 */
#include "pictures/png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "pictures/deflate.h"

namespace gobix::pictures {

namespace {

// Worked out at compile time: entry n is what remains of n after eight shift steps, so that
// crc32() can take a whole byte at once.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) {
        c = kCrcTable[(c ^ static_cast<std::uint8_t>(b)) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void put_u32(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// The length counts the data alone, while the CRC covers type and data, hence the joined copy. The
// empty IEND chunk has length 0 but still a CRC over its four letters.
void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    std::string typed(type);
    typed += data;
    out += typed;
    put_u32(out, crc32(typed));
}

}  // namespace

std::string encode_png(const Image& image) {
    const bool opaque = std::all_of(image.argb.begin(), image.argb.end(),
                                    [](std::uint32_t p) { return alpha_of(p) == 0xFFu; });
    std::string header;
    put_u32(header, static_cast<std::uint32_t>(image.width));
    put_u32(header, static_cast<std::uint32_t>(image.height));
    header += '\x08';                    // 8 bits a sample
    header += opaque ? '\x02' : '\x06';  // RGB or RGBA
    // Built by count because a literal of zeros would end at its first one; the header comes to 13
    // bytes.
    header += std::string(3, '\0');      // deflate, adaptive filtering, no interlace

    std::string raw;
    // Room for the RGBA case: 4128 bytes for 32 by 32 pixels, of which an opaque picture uses
    // 3104.
    raw.reserve(static_cast<std::size_t>(image.height) * (1 + image.width * 4));
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';  // no filter on this row
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.pixel(x, y);
            raw += static_cast<char>(p >> 16);
            raw += static_cast<char>(p >> 8);
            raw += static_cast<char>(p);
            if (!opaque) {
                raw += static_cast<char>(p >> 24);
            }
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib_compress(raw));
    put_chunk(png, "IEND", "");
    return png;
}

}  // namespace gobix::pictures
