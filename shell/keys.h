// Turns a Qt key press into the virtual-key code the game's key handler reads.
#pragma once

namespace gobix {

// The virtual-key code of a Qt key (Qt::Key), or 0 for a key that has none here.
int virtual_key_code(int qt_key);

}  // namespace gobix
