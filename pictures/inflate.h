// A complete zlib decompressor (RFC 1950 around RFC 1951): stored blocks, blocks in the fixed
// Huffman codes and blocks with codes of their own, any window the header may name. It reads
// outside input (a shared game's link), so it trusts none of it: every code, length and distance
// is checked, the output is refused the moment it would grow past its bound (never allocating
// more than that bound), and the stream must end with its own Adler-32 and nothing after it.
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

// The bytes of a zlib stream of at most `longest` bytes. A stream that asks for a preset
// dictionary is refused: no writer of links has one to give.
Inflated zlib_inflate(std::string_view stream, std::size_t longest);

}  // namespace gobix::pictures
