// The keys a player can press, the one list that the command's --help prints and that the
// README's tables, the manual page and the page's hints are checked against
// (tests/frontend/key_docs_test.cpp): the desktop's keys, and the page's, which differ where a
// browser tab cannot do as a program does (F for fullscreen beside the browser's F11; Escape
// asks before it leaves).
#pragma once

#include <array>
#include <string_view>

namespace gobix::frontend {

struct KeyHelp {
    std::string_view keys;    // as the docs name them in English
    std::string_view french;  // as the page's hints name them, or empty when they do not
    std::string_view effect;  // what it does, in a few words for --help
};

inline constexpr std::array<KeyHelp, 8> kDesktopKeys = {{
    {"arrows", "Flèches", "choose the direction; the gobix goes on until a wall stops it"},
    {"Space", "Espace", "stop on the next cell"},
    {"Enter", "", "press the button that has the focus (\"GO !\" on the title window)"},
    {"P, Pause", "P", "pause the game; the same key again goes on"},
    {"M", "M", "mute every sound, in either window; M again sounds them again"},
    {"S", "", "while paused or at a game over, share the game: link copied, game saved"},
    {"F11", "F11", "fullscreen, and back"},
    {"Escape", "", "end the program (while a capture's or game over's sound plays, at its end)"},
}};

inline constexpr std::array<KeyHelp, 7> kPageKeys = {{
    {"arrows", "Flèches", "choose the direction"},
    {"Space", "Espace", "stop on the next cell"},
    {"Enter", "", "press the button that has the focus"},
    {"P, Pause", "P", "pause the game; the same key again goes on"},
    {"M", "M", "mute every sound; M again sounds them again"},
    {"F, F11", "F ou F11", "fullscreen, and back"},
    {"Escape", "", "pause and ask whether to leave for the title screen"},
}};

}  // namespace gobix::frontend
