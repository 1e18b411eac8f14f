// The game's beep, the same samples on every front end: 60 ms of a soft mallet-like blip, E5
// with a little of its octave, which dies away faster, on half-cosine ramps (no click at either
// end), as loud as the game's sound effects (-15 dBFS RMS).
#pragma once

#include <cstdint>
#include <vector>

namespace gobix::frontend {

inline constexpr int kBeepRate = 44100;  // samples a second

// The beep as 16-bit samples of one channel at kBeepRate.
std::vector<std::int16_t> beep_samples();

}  // namespace gobix::frontend
