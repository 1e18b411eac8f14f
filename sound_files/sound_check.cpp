/*
 * Sorts a sound's bytes by their content and runs the checks for that format, turning the first
 * failure into a problem text and a pass into a playing time.
 */
#include "sound_files/sound_check.h"

#include "sound_files/midi_length.h"
#include "sound_files/wave_header.h"

namespace gobix {

SoundCheck check_sound(std::span<const std::uint8_t> bytes) {
    const SoundFormat format = detect_format(bytes);
    switch (format) {
        case SoundFormat::Wave: {
            const WaveCheck wave = check_wave(bytes);
            if (!wave.problem.empty()) {
                return {format, 0, "is not a playable WAV file: " + wave.problem};
            }
            return {format, wave.header.milliseconds(), {}, wave.header};
        }
        case SoundFormat::Midi: {
            // detect_format() has matched only the opening tag, so the chunk structure is checked
            // before walk_midi() reads any events.
            if (!is_complete_midi(bytes)) {
                return {format, 0, "is not a complete MIDI file"};
            }
            const MidiWalk walk = walk_midi(bytes);
            if (!walk.problem.empty()) {
                return {format, 0, "is not a playable MIDI file: " + walk.problem};
            }
            // The bounds are judged from the walk's summary, so they come after it has read
            // without a problem.
            if (const std::string problem = midi_bounds_problem(walk.summary); !problem.empty()) {
                return {
                    format, 0,
                    "is not a playable MIDI file: it asks too much of the synthesiser: " + problem};
            }
            return {format, walk.summary.milliseconds, {}};
        }
        case SoundFormat::Unknown:
            break;
    }
    return {format, 0, "is neither a WAV nor a MIDI file"};
}

}  // namespace gobix
