// Where a pad's press goes, the same on the desktop and on the page: always to the window in
// front, as a key or as a click of one of its buttons.
#pragma once

#include "frontend/stick_arrows.h"

namespace gobix::frontend {

// The window in front: the title window, the game window, or the credits box over it.
enum class PadWindow { title, game, credits_box };

enum class PadAction {
    none,
    key_left,  // the arrow keys, through the game window's key handler
    key_right,
    key_up,
    key_down,
    key_space,    // Space, through the key handler and on to the focused control
    click_about,  // "KC"
    click_go,     // "GO !"
    close_box,    // the credits box's OK
};

// What `press` does in `window`; `stands_still` is whether the game window stands still now
// (paused, out of sight, or another program has the focus), when it takes no press at all.
PadAction pad_action(PadPress press, PadWindow window, bool stands_still);

}  // namespace gobix::frontend
