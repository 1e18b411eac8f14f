// How long a standard MIDI file plays, read from its events and tempo changes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace gobix {

// The time at which the last track ends, through every tempo change of every track (the
// synthesiser applies them all); saturates far beyond any real tune instead of overflowing.
// None when a track's events do not read as MIDI events up to their end-of-track. Call it only
// on a file that passes is_complete_midi().
std::optional<std::int64_t> midi_milliseconds(std::span<const std::uint8_t> file);

}  // namespace gobix
