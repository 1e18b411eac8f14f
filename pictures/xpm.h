// Decodes the XPM pictures of assets/, which are C arrays of strings compiled into the program.
#pragma once

#include <cstddef>

#include "pictures/image.h"

namespace gobix::pictures {

// Decodes an XPM array of `count` strings: the values line ("width height colours
// chars-per-pixel"), one line per colour ("#RRGGBB" or "None", transparent, as the "c" key's
// value), then one line per row. Throws std::invalid_argument on anything else.
Image decode_xpm(const char* const* lines, std::size_t count);

template <std::size_t N>
Image decode_xpm(const char* const (&lines)[N]) {
    return decode_xpm(lines, N);
}

}  // namespace gobix::pictures
