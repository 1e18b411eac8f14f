// The runner's output files (--png, --link-out), written whole or not at all.
#pragma once

#include <string>

namespace gobix::replay {

// Writes `bytes` as the file `path`: into a new file beside it, renamed over it once every byte
// is written, so that a full disk or a size limit leaves no part of it, and an older file of that
// name as it was. What is there and no regular file (a device, a FIFO that nobody may ever read)
// is refused and left alone. Throws playback::WriteError naming the path and the reason.
void write_whole_file(const std::string& bytes, const std::string& path);

}  // namespace gobix::replay
