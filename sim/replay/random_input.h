// Made-up play: key presses at random gaps, the same for the same seed on every machine.
#pragma once

#include <cstdint>

#include "sim/replay/script.h"

namespace gobix::replay {

inline constexpr Millis kLongestGap = 2000;

// Key presses from 0 to `until` ms, 0 to 2000 ms apart: mostly arrows, now and then Space or a
// letter, never Escape. The end time is `until`.
Script random_script(std::uint64_t seed, Millis until);

}  // namespace gobix::replay
