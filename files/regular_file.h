// Reading a file named by outside input: only ever a regular file, of bounded size.
//
// The file is opened without waiting (a FIFO or a device under that name is refused instead of
// blocking the reader) and read whole up to `longest` bytes, so no name can hang or swell the
// program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gobix {

struct RegularFile {
    std::vector<std::uint8_t> bytes;
    std::string error;      // empty when the file was read
    bool too_long = false;  // refused for its size: the caller says so in its own words
};

RegularFile read_regular_file(const std::string& path, std::size_t longest);

}  // namespace gobix
