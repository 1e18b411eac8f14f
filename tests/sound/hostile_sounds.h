// Sound files that someone with write access to gobixone/ could leave there, next to the format
// edges the player accepts: one table for the player's tests, the headless runner's tests and,
// written out by write_hostile_sounds, the real game's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/sound/test_audio.h"

namespace gobix::test {

struct SoundCase {
    std::string name;  // also its file name, with .wav (even for a MIDI file: names lie)
    Bytes bytes;
    // How long the player plays it; -1 when it refuses the file.
    std::int64_t milliseconds = -1;
};

// Files the player must refuse at once, before any decoder sees them.
std::vector<SoundCase> refused_sounds();

// Files at the edges of what the player accepts, with the length it plays.
std::vector<SoundCase> accepted_edges();

// Files the player accepts that claim to play far longer than a wait may last.
std::vector<SoundCase> overlong_sounds();

// Tunes the player accepts that ask the most of the synthesiser.
std::vector<SoundCase> busy_tunes();

// A second of MIDI at every bound the player sets at once: sixteen resets together, then 128
// notes within one audio buffer sixteen times, 256 of them sounding at a time.
Bytes tune_at_every_bound();

// The 44-byte MIDI file whose one note lasts 0x0FFFFFFF ticks of 16.8 s each.
Bytes endless_midi();

}  // namespace gobix::test
