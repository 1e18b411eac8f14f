// The process's current directory as the sound commands name it.
#pragma once

#include <string>

namespace gobix {

// Asked anew each time. A directory deleted while the game runs (the game uninstalled under it)
// has no path any more: the last one known stands for it, so that a sound already playing is
// still stopped by its name and new ones are looked for where they were, and found nowhere;
// never below the root, where an empty directory would put them. Without any known path, ".".
std::string current_directory();

}  // namespace gobix
