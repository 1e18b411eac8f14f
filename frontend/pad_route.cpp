/*
 * Picks the action for a pad press by the window in front first, and by the press itself only for
 * the game window. The other two windows answer South and Start alike and ignore the arrows.
 */
#include "frontend/pad_route.h"

namespace gobix::frontend {

PadAction pad_action(PadPress press, PadWindow window, bool stands_still) {
    const bool button = press == PadPress::South || press == PadPress::Start;
    switch (window) {
        case PadWindow::credits_box:
            return button ? PadAction::close_box : PadAction::none;
        case PadWindow::title:
            return button ? PadAction::click_go : PadAction::none;
        case PadWindow::game:
            break;
    }
    // Tested after the window switch, so South still closes the credits box while the game stands
    // still.
    if (stands_still) {
        return PadAction::none;
    }
    switch (press) {
        case PadPress::Left:
            return PadAction::key_left;
        case PadPress::Right:
            return PadAction::key_right;
        case PadPress::Up:
            return PadAction::key_up;
        case PadPress::Down:
            return PadAction::key_down;
        case PadPress::South:
            return PadAction::key_space;
        case PadPress::Start:
            return PadAction::click_about;
    }
    return PadAction::none;
}

}  // namespace gobix::frontend
