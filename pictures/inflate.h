// The decompressor for what zlib_compress (pictures/deflate.h) writes: a zlib stream of blocks in
// deflate's fixed Huffman codes, or stored as they are. It reads outside input (a shared game's
// link), so it trusts none of it: every code, length and distance is checked, the output never
// grows past its bound, and the stream must end with its own Adler-32 and nothing after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gobix::pictures {

struct Inflated {
    std::string bytes;
    std::string error;      // empty when the stream was read whole; otherwise what was wrong
    bool too_long = false;  // refused because it held more than `longest` bytes
};

// A zlib stream (RFC 1950) whose blocks are stored or use the fixed codes (RFC 1951, 3.2.4 and
// 3.2.6); a block with codes of its own is refused, as no stream this game writes has one.
Inflated zlib_inflate(std::string_view stream, std::size_t longest);

}  // namespace gobix::pictures
