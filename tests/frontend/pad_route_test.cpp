// Where a pad's press goes, on the desktop and on the page alike.
#include <gtest/gtest.h>

#include "frontend/pad_route.h"

namespace gobix::frontend {
namespace {

// A table of presses run through pad_action(), which is given the press, the window in front and
// whether the game stands still. Standing still silences the game window, yet the credits box
// closes either way: South is tried there with still true, Start with still false.
TEST(PadRoute, EachPressGoesToTheWindowInFrontAndNoneWhileTheGameStandsStill) {
    using enum PadAction;
    struct Case {
        PadPress press;
        PadWindow window;
        bool still;
        PadAction action;
    };
    // Directions have a use on the game window alone. The title and the credits box are each tried
    // with one, Down and Left, and both must give none.
    const Case cases[] = {
        {PadPress::Left, PadWindow::game, false, key_left},
        {PadPress::Right, PadWindow::game, false, key_right},
        {PadPress::Up, PadWindow::game, false, key_up},
        {PadPress::Down, PadWindow::game, false, key_down},
        {PadPress::South, PadWindow::game, false, key_space},
        {PadPress::Start, PadWindow::game, false, click_about},
        {PadPress::Left, PadWindow::game, true, none},
        {PadPress::South, PadWindow::game, true, none},
        {PadPress::Start, PadWindow::game, true, none},
        {PadPress::South, PadWindow::title, false, click_go},
        {PadPress::Start, PadWindow::title, false, click_go},
        {PadPress::Down, PadWindow::title, false, none},
        {PadPress::South, PadWindow::credits_box, true, close_box},
        {PadPress::Start, PadWindow::credits_box, false, close_box},
        {PadPress::Left, PadWindow::credits_box, false, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pad_action(c.press, c.window, c.still), c.action)
            << static_cast<int>(c.press) << " in " << static_cast<int>(c.window)
            << (c.still ? " standing still" : "");
    }
}

}  // namespace
}  // namespace gobix::frontend
