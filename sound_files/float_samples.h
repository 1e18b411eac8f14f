// Float samples the mixer cannot turn into sound.
//
// SDL converts a float WAV to the mixer's 16-bit samples as it decodes it: a sample that is not a
// number or is infinite comes out at full scale (and smears over its neighbours when the rate is
// converted), so a file of them plays as a loud square wave or a click of DC. The player hands
// SDL a copy in which such samples are silent and every other one lies within -1 to 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sound_files/wave_header.h"

namespace gobix {

// Silences the samples of a checked float WAV that are not finite numbers and clamps the others
// to -1..1, in place; returns how many it changed. A PCM file is left as it is.
std::size_t tame_float_samples(std::span<std::uint8_t> file, const WaveHeader& header);

}  // namespace gobix
