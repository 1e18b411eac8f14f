// Made-up play: key presses at random gaps, the same for the same seed on every machine.
#pragma once

#include <cstdint>
#include <random>

#include "playback/clock.h"
#include "playback/input_source.h"
#include "playback/script.h"

namespace gobix::replay {

inline constexpr playback::Millis kLongestGap = 2000;

// Key presses from 0 to `until` ms, 0 to 2000 ms apart: mostly arrows, now and then Space or a
// letter, never Escape. Each press is drawn when the one before it is taken.
class RandomKeys : public playback::InputSource {
  public:
    RandomKeys(std::uint64_t seed, playback::Millis until);
    playback::Millis next_look() const override {
        return next_ > until_ ? playback::kNever : next_;
    }
    // The press due at next_look(), whatever the game shows; the next one follows it by a gap
    // from its own time, so presses held up by a blocking sound come one after the other.
    std::optional<playback::Input> look(const Jeu& jeu, playback::Millis now) override;
    playback::Input take();

  private:
    std::mt19937_64 rng_;
    playback::Millis until_;
    playback::Millis next_ = 0;
};

// The same presses all at once, with `until` as the end time.
playback::Script random_script(std::uint64_t seed, playback::Millis until);

}  // namespace gobix::replay
