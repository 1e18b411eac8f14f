// What the player makes of a sound file's bytes before any decoder sees them: whether it may be
// played, and for how long. The headless runner asks the same question, so that its blocking
// sounds hold its clock up exactly as long as the player holds the game.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "sound_files/sound_file.h"
#include "sound_files/wave_header.h"

namespace gobix {

// However long a file says it plays, a "wait" never holds the game longer than this.
inline constexpr std::int64_t kLongestWaitMilliseconds = 60'000;

struct SoundCheck {
    SoundFormat format = SoundFormat::Unknown;
    std::int64_t milliseconds = 0;  // how long it plays
    std::string problem;            // empty when it may be played, else what follows its path
    WaveHeader wave{};              // a WAV file's samples, when it may be played

    // How long a "wait" command for this sound holds the game.
    std::int64_t waited_milliseconds() const {
        return problem.empty() ? std::min(milliseconds, kLongestWaitMilliseconds) : 0;
    }
};

// A WAV file must pass check_wave(); a MIDI file must be complete and its events readable.
SoundCheck check_sound(std::span<const std::uint8_t> bytes);

}  // namespace gobix
