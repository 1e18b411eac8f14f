// A small zlib compressor for the PNG encoder: LZ77 over a 32 KiB window, in one block of
// deflate's fixed Huffman codes. The same bytes on every build.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gobix::pictures {

// `raw` as a zlib stream (RFC 1950 around RFC 1951), Adler-32 included.
std::string zlib_compress(std::string_view raw);

// The Adler-32 checksum that ends a zlib stream.
std::uint32_t adler32(std::string_view bytes);

}  // namespace gobix::pictures
