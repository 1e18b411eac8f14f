/*
 * Makes the blue surface and paints tiles on it, limiting the loops beforehand to the part of the
 * tile that overlaps the surface.
 */
#include "pictures/surface.h"

#include <algorithm>

namespace gobix::pictures {

Image blank_surface() {
    return Image(kSurfaceWidth, kSurfaceHeight, kBleu);
}

void paint_tile(Image& surface, const Image& tile, int x, int y) {
    const int left = std::max(0, -x);
    const int top = std::max(0, -y);
    // At x = 630 on the 640-pixel surface, only columns 0 to 9 of a tile are painted.
    const int right = std::min(tile.width, surface.width - x);
    const int bottom = std::min(tile.height, surface.height - y);
    for (int row = top; row < bottom; ++row) {
        const std::uint32_t* from = &tile.argb[static_cast<std::size_t>(row) * tile.width];
        std::uint32_t* to = &surface.argb[static_cast<std::size_t>(y + row) * surface.width + x];
        for (int col = left; col < right; ++col) {
            if (alpha_of(from[col]) != 0) {
                // Nothing is blended: any alpha but 0 counts as opaque, and the surface stays
                // opaque.
                to[col] = from[col] | 0xFF000000u;
            }
        }
    }
}

}  // namespace gobix::pictures
