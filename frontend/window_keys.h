// What a game window does with a key press before its game's key handler sees it, the same on
// the desktop and on the page: P and Pause pause and play on, M silences and sounds again, and
// while the game is paused every other key but Escape is dropped. Keys are the virtual-key codes
// the game's handler reads.
#pragma once

namespace gobix::frontend {

inline constexpr int kKeyPause = 19;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyM = 77;
inline constexpr int kKeyP = 80;

enum class KeyRoute {
    game,          // to the game's handler, then on to the control that has the focus
    toggle_pause,  // the window's own: pause or play on; reaches neither the game nor a control
    toggle_sound,  // the window's own: mute or sound again; reaches neither the game nor a control
    dropped,       // reaches nothing
};

// Where the press of `key` goes; `auto_repeat` is a key held down repeating, `paused` whether
// the player has paused the game. A held P or M acts once, on its first press.
KeyRoute route_key(int key, bool auto_repeat, bool paused);

}  // namespace gobix::frontend
