// A PNG encoder of our own for the board's pictures: no library, the same bytes on every build.
#pragma once

#include <string>

#include "pictures/image.h"

namespace gobix::pictures {

// The picture as the bytes of a PNG file: 8-bit RGB when every pixel is opaque, else RGBA, no
// filter, the image data compressed by zlib_compress (pictures/deflate.h).
std::string encode_png(const Image& image);

}  // namespace gobix::pictures
