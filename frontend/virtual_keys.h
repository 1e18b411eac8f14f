// The virtual-key codes the game's key handler reads, for a key as a browser names it
// (KeyboardEvent.key); the desktop's shell/keys.cpp gives the same codes for Qt's keys.
#pragma once

#include <string_view>

namespace gobix::frontend {

// The code of the key named `key`: a letter (either case) its capital's code, a digit its own,
// F1 to F24 from 112 on, the named keys the game's handler may see; 0 for any other.
int virtual_key_code(std::string_view key);

}  // namespace gobix::frontend
