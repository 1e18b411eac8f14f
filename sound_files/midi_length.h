// What a standard MIDI file asks of the synthesiser: how long it plays, how many events it sends
// and how closely packed they are.
//
// FluidSynth plays every event that falls due within one audio buffer inside SDL's audio
// callback, which holds the audio lock all the while: a file that packs millions of notes at one
// tick holds any sound call of the game for tens of seconds. So a file is played only when what
// it asks stays within the bounds below, which keep a callback to a few milliseconds and its
// voices within the synthesiser's polyphony. The file is read as FluidSynth reads it: what
// FluidSynth would read otherwise, or not at all, is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace gobix {

// Events of every track, end-of-track aside.
inline constexpr std::uint32_t kMostMidiEvents = 100'000;
// The bytes that meta and system-exclusive messages carry, all together: FluidSynth copies them
// as it reads the file, on the windows' thread. Texts, names and resets take a few hundred.
inline constexpr std::uint32_t kMostDataBytes = 64 * 1024;
// Events falling due together: within any 10 ms, about one audio buffer.
inline constexpr std::int64_t kAtOnceMicroseconds = 10'000;
inline constexpr std::uint32_t kMostEventsAtOnce = 128;
// System-exclusive messages cost the synthesiser most (a reset stops every voice).
inline constexpr std::uint32_t kMostSysExAtOnce = 16;
inline constexpr std::uint32_t kMostEventsInASecond = 4'000;
// Notes sounding together, as many as the synthesiser's voices.
inline constexpr std::uint32_t kMostNotesAtOnce = 256;
// The shortest quarter note a tempo change may ask for: 3,000 beats a minute.
inline constexpr std::uint32_t kShortestQuarterNote = 20'000;  // microseconds
// A file's tempo until it sets one: 120 beats a minute.
inline constexpr std::uint32_t kDefaultTempo = 500'000;  // microseconds a quarter note

struct MidiSummary {
    std::int64_t milliseconds = 0;  // when the last track ends
    std::uint32_t events = 0;
    std::uint32_t data_bytes = 0;
    std::uint32_t most_events_at_once = 0;
    std::uint32_t most_sysex_at_once = 0;
    std::uint32_t most_events_in_a_second = 0;
    std::uint32_t most_notes_at_once = 0;
    // The shortest quarter note of its tempo changes, in microseconds; the default tempo's when
    // it has none.
    std::uint32_t shortest_quarter_note = kDefaultTempo;
};

struct MidiWalk {
    MidiSummary summary;
    std::string problem;  // empty when every event reads, as FluidSynth reads it
};

// Reads every event of every track, through every tempo change of every track (the synthesiser
// applies them all). Times saturate far beyond any real tune instead of overflowing. A file
// with more than kMostMidiEvents events is refused there, without reading on. Any bytes may be
// given: a file that fails is_complete_midi() is refused first.
MidiWalk walk_midi(std::span<const std::uint8_t> file);

// What of the bounds above the file oversteps; empty when it keeps to all of them.
std::string midi_bounds_problem(const MidiSummary& summary);

// The time at which the last track ends; none when walk_midi() finds a problem.
std::optional<std::int64_t> midi_milliseconds(std::span<const std::uint8_t> file);

}  // namespace gobix
