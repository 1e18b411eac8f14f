// A picture in memory: rows of 32-bit pixels 0xAARRGGBB, the layout of Qt's ARGB32 and of the
// game window's surface, so that every front end can hand it on without converting it.
#pragma once

#include <cstdint>
#include <vector>

namespace gobix::pictures {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // width * height pixels, row after row

    Image() = default;
    Image(int w, int h, std::uint32_t fill)
        : width(w), height(h), argb(static_cast<std::size_t>(w) * h, fill) {}

    std::uint32_t pixel(int x, int y) const {
        return argb[static_cast<std::size_t>(y) * width + x];
    }
    std::uint32_t& pixel(int x, int y) { return argb[static_cast<std::size_t>(y) * width + x]; }
};

inline constexpr std::uint32_t alpha_of(std::uint32_t argb) {
    return argb >> 24;
}

// The pixels as bytes R, G, B, A, row after row: what a canvas's ImageData holds.
std::vector<std::uint8_t> rgba_bytes(const Image& image);

}  // namespace gobix::pictures
