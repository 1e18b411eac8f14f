// The game's pixel art, compiled in from the XPM files of assets/ and decoded once.
#pragma once

#include <span>
#include <string_view>

#include "pictures/image.h"
#include "port/window_port.h"

namespace gobix::pictures {

// One of the ten tile pictures the game paints (32 by 32; the skulls and the wall have a mask).
const Image& tile(Picture p);
// The smiling face that scrolls across the title window.
const Image& face();
// The program's icon, 32 by 32 in colour, 32 by 32 for one-colour panels, and 16 by 16.
const Image& icon32();
const Image& icon32_mono();
const Image& icon16();

struct Artwork {
    std::string_view file;  // below assets/, e.g. "tiles/wall.xpm"
    const Image& image;
};
// Every picture above with the file it comes from.
std::span<const Artwork> every_picture();

}  // namespace gobix::pictures
