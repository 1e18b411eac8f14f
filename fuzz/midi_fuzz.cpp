// The MIDI check: no input crashes or hangs it; every file it accepts reads as MIDI to an
// independent reader (midi_load.h), plays for a length of zero or more, and asks no more of the
// synthesiser than the bounds below.
#include <span>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/midi_load.h"
#include "sound_files/midi_length.h"
#include "sound_files/sound_check.h"

namespace {

using gobix::fuzz::require;

// What an accepted file may ask of FluidSynth, as the check bounds it, measured here by a reader
// of its own: at one tick every event falls within the check's few milliseconds.
constexpr std::uint64_t kMostEvents = gobix::kMostMidiEvents;
constexpr std::uint64_t kMostEventsAtATick = gobix::kMostEventsAtOnce;
constexpr std::uint64_t kMostEventsASecond = gobix::kMostEventsInASecond;
constexpr std::uint64_t kMostNotesAtOnce = gobix::kMostNotesAtOnce;
constexpr std::uint64_t kShortestQuarter = gobix::kShortestQuarterNote;

void require_within(std::uint64_t figure, std::uint64_t bound, const std::string& what) {
    require(figure <= bound, "an accepted MIDI file has " + std::to_string(figure) + " " + what +
                                 ", more than " + std::to_string(bound));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const gobix::SoundCheck check = gobix::check_sound(bytes);
    if (check.format != gobix::SoundFormat::Midi || !check.problem.empty()) {
        return 0;
    }
    require(check.milliseconds >= 0, "an accepted MIDI file lasts less than nothing");
    const auto load = gobix::fuzz::measure_midi(bytes);
    require(load.has_value(), "an accepted MIDI file does not read as MIDI");
    require_within(load->events, kMostEvents, "events");
    require_within(load->events_at_a_tick, kMostEventsAtATick, "events at one tick");
    require_within(load->events_a_second, kMostEventsASecond, "events within a second");
    require_within(load->notes_at_once, kMostNotesAtOnce, "notes at once");
    require(load->shortest_quarter.value_or(kShortestQuarter) >= kShortestQuarter,
            "an accepted MIDI file's tempo sets a quarter note of " +
                std::to_string(*load->shortest_quarter) + " µs");
    return 0;
}
