// A gamepad as every front end reads it: how often, and its left stick seen as four arrows.
#pragma once

#include <optional>

namespace gobix::frontend {

// How often a front end reads an attached pad, in milliseconds: often enough that a stick's
// move shows at once, and a short press between two looks still counts where the platform
// queues it.
inline constexpr int kPadPollMilliseconds = 20;

// What a pad can press: the four arrows, the south button and Start.
enum class PadPress { Left, Right, Up, Down, South, Start };

// The left stick seen as four arrows. A direction is pressed when the stick goes past half its
// travel along it; it stays held until the stick comes back inside the dead zone or another
// direction takes over, so a stick resting near the threshold does not press again and again.
// When both axes are past half travel the larger wins; the held direction gives way to the
// other axis only when that one leads by a clear margin.
class StickArrows {
  public:
    static constexpr int kPress = 16384;     // half the travel
    static constexpr int kDeadZone = 12288;  // back inside this, the direction is let go
    static constexpr int kSwitchMargin = 4096;

    // The stick's axes moved to (x, y), from -32768 to 32767, down positive: the arrow this
    // presses, if any.
    std::optional<PadPress> move(int x, int y);

  private:
    std::optional<PadPress> held_;
};

// An axis given from -1 to 1 (as a browser gives it) in the range `move` takes; outside that
// range, or not a number, it counts as pushed to its end or at rest.
int stick_axis(double unit);

}  // namespace gobix::frontend
