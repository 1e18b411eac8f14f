// The board's drawing surface and the tile painter, the same for every front end.
#pragma once

#include <cstdint>

#include "pictures/image.h"

namespace gobix {

// Width and height of the part of the game window that the game draws on, in pixels.
inline constexpr int kSurfaceWidth = 640;
inline constexpr int kSurfaceHeight = 448;
// The game window's background: pure blue.
inline constexpr std::uint32_t kBleu = 0xFF0000FF;

}  // namespace gobix

namespace gobix::pictures {

// A new, all-blue drawing surface for the game window.
Image blank_surface();

// Paints a tile at its own size: opaque pixels replace the surface's, transparent ones leave it
// as it was. Whatever falls outside the surface is dropped.
void paint_tile(Image& surface, const Image& tile, int x, int y);

}  // namespace gobix::pictures
