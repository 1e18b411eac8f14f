// A made-up player that clears levels: it steers the gobix along a shortest path to the nearest
// dot or the bonus, around the heads, and now and then presses a random key so that play varies.
// It only reads the game between handlers; the same seed gives the same play on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "game/game.h"
#include "playback/input_source.h"
#include "playback/script.h"

namespace gobix::replay {

inline constexpr playback::Millis kBotShortestGap = 50;
inline constexpr playback::Millis kBotLongestGap = 400;

// The arrow that starts the gobix, from the cell it rests on or is entering, along a shortest
// path to the nearest dot or bonus. The path keeps off the heads' cells and, when it can, off the
// cells next to a head. None when nothing is left to eat or every way is shut.
std::optional<int> steering_key(const Jeu& jeu);

class Bot : public playback::InputSource {
  public:
    explicit Bot(std::uint64_t seed) : rng_(seed) {}

    // When the bot next looks at the game.
    playback::Millis next_look() const override { return next_look_; }

    // Looks at the game at `now`: the key to press, if any, and the next look 50 to 400 ms on.
    // A key is pressed only when it changes where the gobix goes, or on a random whim.
    std::optional<playback::Input> look(const Jeu& jeu, playback::Millis now) override;

  private:
    std::optional<int> choose(const Jeu& jeu);

    std::mt19937_64 rng_;
    playback::Millis next_look_ = 0;
};

}  // namespace gobix::replay
