/*
 * Checks how key presses become the numeric codes the game works with, and where each code then
 * goes. Desktop keys arrive as Qt key numbers and page keys as browser names; both are translated
 * to one set of codes, which the routing step takes together with the repeat and pause states. The
 * tests are tables of plain function calls, so they need no window or event loop.
 */
#include <gtest/gtest.h>

#include <Qt>

#include "frontend/virtual_keys.h"
#include "frontend/window_keys.h"
#include "shell/keys.h"

namespace gobix::testing {
namespace {

TEST(VirtualKeys, MapTheKeysTheGameKnowsAndTheUsualOthers) {
    // Letters and digits use their ASCII capitals, so Key_A gives 65. Return and Enter share 13,
    // and a key without a code, such as Key_Eacute, gives 0.
    const std::pair<int, int> cases[] = {
        {Qt::Key_Left, 37},  {Qt::Key_Up, 38},     {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
        {Qt::Key_Space, 32}, {Qt::Key_Escape, 27}, {Qt::Key_A, 65},     {Qt::Key_Z, 90},
        {Qt::Key_5, 53},     {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_F1, 112},
        {Qt::Key_F12, 123},  {Qt::Key_Shift, 16},  {Qt::Key_Tab, 9},    {Qt::Key_Eacute, 0},
    };
    for (const auto& [qt, vk] : cases) {
        EXPECT_EQ(virtual_key_code(qt), vk) << std::hex << qt;
    }
}

// The desktop and the page give the game's handler the same code for the same key: Qt's name
// for it and the browser's.
TEST(VirtualKeys, TheDesktopAndThePageGiveTheSameCodeForEachKey) {
    // Only agreement is checked here; the numbers themselves are pinned by the table in the test
    // above. Either letter case must match the one Qt key, a lone "F" is the letter and not a
    // function key, and "F01" and "F25" must count as unknown.
    const std::pair<int, const char*> same[] = {
        {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Return, "Enter"},
        {Qt::Key_Shift, "Shift"},
        {Qt::Key_Control, "Control"},
        {Qt::Key_Alt, "Alt"},
        {Qt::Key_Pause, "Pause"},
        {Qt::Key_CapsLock, "CapsLock"},
        {Qt::Key_Escape, "Escape"},
        {Qt::Key_Space, " "},
        {Qt::Key_PageUp, "PageUp"},
        {Qt::Key_PageDown, "PageDown"},
        {Qt::Key_End, "End"},
        {Qt::Key_Home, "Home"},
        {Qt::Key_Left, "ArrowLeft"},
        {Qt::Key_Up, "ArrowUp"},
        {Qt::Key_Right, "ArrowRight"},
        {Qt::Key_Down, "ArrowDown"},
        {Qt::Key_Insert, "Insert"},
        {Qt::Key_Delete, "Delete"},
        {Qt::Key_A, "a"},
        {Qt::Key_A, "A"},
        {Qt::Key_M, "m"},
        {Qt::Key_P, "P"},
        {Qt::Key_Z, "z"},
        {Qt::Key_0, "0"},
        {Qt::Key_9, "9"},
        {Qt::Key_F1, "F1"},
        {Qt::Key_F11, "F11"},
        {Qt::Key_F24, "F24"},
        {Qt::Key_Eacute, "\xc3\xa9"},
        {Qt::Key_unknown, "Dead"},
        {Qt::Key_unknown, "F25"},
        {Qt::Key_unknown, "F01"},
        {Qt::Key_F, "F"},
        {Qt::Key_unknown, ""},
    };
    for (const auto& [qt, browser] : same) {
        EXPECT_EQ(frontend::virtual_key_code(browser), virtual_key_code(qt)) << browser;
    }
}

// Where a key goes before the game's handler, on the desktop and on the page alike.
TEST(WindowKeys, PauseAndSoundAreTheWindowsAndPausedOnlyEscapePasses) {
    using frontend::KeyRoute;
    struct Case {
        int key;
        bool repeat;
        bool paused;
        KeyRoute route;
    };
    // Holding P (80) or M (77) must not flip its setting again on each repeat, so repeats are
    // dropped, while a repeated arrow (37) still reaches the game.
    const Case cases[] = {
        {80, false, false, KeyRoute::toggle_pause}, {19, false, true, KeyRoute::toggle_pause},
        {80, true, false, KeyRoute::dropped},       {77, false, false, KeyRoute::toggle_sound},
        {77, false, true, KeyRoute::toggle_sound},  {77, true, false, KeyRoute::dropped},
        {37, false, false, KeyRoute::game},         {37, true, false, KeyRoute::game},
        {37, false, true, KeyRoute::dropped},       {32, false, true, KeyRoute::dropped},
        {27, false, true, KeyRoute::game},          {27, false, false, KeyRoute::game},
        {78, false, false, KeyRoute::game},
    };
    for (const Case& c : cases) {
        // The flags tell apart rows that share a key: a failing {77, true, false} prints "77
        // repeated".
        EXPECT_EQ(frontend::route_key(c.key, c.repeat, c.paused), c.route)
            << c.key << (c.repeat ? " repeated" : "") << (c.paused ? " paused" : "");
    }
}

}  // namespace
}  // namespace gobix::testing
