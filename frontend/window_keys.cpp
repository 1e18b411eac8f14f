/*
 * Sorts key presses by precedence: the window's own keys come before the pause test, so P and M
 * still work while paused.
 */
#include "frontend/window_keys.h"

namespace gobix::frontend {

KeyRoute route_key(int key, bool auto_repeat, bool paused) {
    if (key == kKeyP || key == kKeyPause) {
        return auto_repeat ? KeyRoute::dropped : KeyRoute::toggle_pause;
    }
    if (key == kKeyM) {
        return auto_repeat ? KeyRoute::dropped : KeyRoute::toggle_sound;
    }
    if (paused && key != kKeyEscape) {
        return KeyRoute::dropped;
    }
    return KeyRoute::game;
}

}  // namespace gobix::frontend
