// What a standard MIDI file asks of the synthesiser, measured by a reading of its own (the check
// in sound_files/ is what it is held against): FluidSynth's player merges every track by tick
// and renders all events of one tick at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace gobix::fuzz {

struct MidiLoad {
    std::uint64_t events = 0;            // every event of every track, end-of-track included
    std::uint64_t events_at_a_tick = 0;  // the most events due at one tick
    std::uint64_t events_a_second = 0;   // the most events due within any one second
    std::uint64_t notes_at_once = 0;     // the most keys sounding at one moment, all channels
    // The shortest quarter note a tempo event sets, in microseconds; none without tempo events.
    std::optional<std::uint64_t> shortest_quarter;
};

// None when the file does not read as a standard MIDI file whose tracks end with end-of-track.
std::optional<MidiLoad> measure_midi(std::span<const std::uint8_t> file);

}  // namespace gobix::fuzz
