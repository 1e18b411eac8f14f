/*
 * Turns raw stick positions into single arrow presses; `held_` carries over between calls, so
 * `move` has to see the positions in order.
 */
#include "frontend/stick_arrows.h"

#include <cmath>
#include <cstdlib>

namespace gobix::frontend {

std::optional<PadPress> StickArrows::move(int x, int y) {
    const int across = std::abs(x);
    const int down = std::abs(y);
    const auto along = [&](PadPress p) {
        switch (p) {
            case PadPress::Left:
                return -x;
            case PadPress::Right:
                return x;
            case PadPress::Up:
                return -y;
            default:
                return y;
        }
    };
    // Released before the new choice, so a jump from x = -20000 to 20000 drops Left and presses
    // Right in one call.
    if (held_ && along(*held_) < kDeadZone) {
        held_.reset();
    }
    const bool horizontal = across >= down;
    const int larger = horizontal ? across : down;
    if (larger < kPress) {
        return std::nullopt;
    }
    const PadPress wanted = horizontal ? (x < 0 ? PadPress::Left : PadPress::Right)
                                       : (y < 0 ? PadPress::Up : PadPress::Down);
    // With Right held at x = 20000, y takes over from 24096.
    if (held_ == wanted || (held_ && larger < along(*held_) + kSwitchMargin)) {
        return std::nullopt;
    }
    held_ = wanted;
    return wanted;
}

int stick_axis(double unit) {
    if (std::isnan(unit)) {
        return 0;
    }
    // The negative side has one more step; -0.5 gives -16384 and 0.5 rounds to 16384, so both just
    // press.
    if (unit < 0) {
        return unit <= -1 ? -32768 : static_cast<int>(std::lround(unit * 32768));
    }
    return unit >= 1 ? 32767 : static_cast<int>(std::lround(unit * 32767));
}

}  // namespace gobix::frontend
