// The file SDL's disk driver writes the mix to. SDL opens it with fopen, which waits without a
// limit for a reader when the name is a FIFO, with the player's lock held.
#pragma once

#include <optional>
#include <string>

namespace gobix {

// The file SDL's disk driver would write: SDL_DISKAUDIOFILE, or its default in the current
// directory.
std::string disk_output_file();

// What is wrong with `path` as the disk driver's output, in a line; nothing when it is a regular
// file the user may write, or names no file yet in a folder the user may write.
std::optional<std::string> disk_output_problem(const std::string& path);

}  // namespace gobix
