// The checks every sound file passes before a decoder sees it, on the table of hostile files and
// format edges, and the length of MIDI files read from their events.
#include "sound_files/sound_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "sound_files/float_samples.h"
#include "sound_files/midi_length.h"
#include "tests/sound/hostile_sounds.h"

namespace gobix {
namespace {

using test::Bytes;

TEST(SoundCheck, RefusesEveryHostileFileWithItsCause) {
    for (const test::SoundCase& sound : test::refused_sounds()) {
        const SoundCheck check = check_sound(sound.bytes);
        EXPECT_FALSE(check.problem.empty()) << sound.name << " was accepted";
        EXPECT_EQ(check.waited_milliseconds(), 0) << sound.name;
        std::printf("[ refused  ] %s: %s\n", sound.name.c_str(), check.problem.c_str());
    }
}

TEST(SoundCheck, AcceptsTheFormatEdgesWithTheLengthTheyPlay) {
    for (const test::SoundCase& sound : test::accepted_edges()) {
        const SoundCheck check = check_sound(sound.bytes);
        EXPECT_EQ(check.problem, "") << sound.name;
        EXPECT_EQ(check.milliseconds, sound.milliseconds) << sound.name;
    }
}

TEST(SoundCheck, AcceptsTheBusiestTunesWithTheLengthTheyPlay) {
    for (const test::SoundCase& sound : test::busy_tunes()) {
        const SoundCheck check = check_sound(sound.bytes);
        EXPECT_EQ(check.problem, "") << sound.name;
        EXPECT_EQ(check.milliseconds, sound.milliseconds) << sound.name;
    }
}

TEST(SoundCheck, AWaitLastsTheSoundsLengthAndNeverMoreThanAMinute) {
    for (const test::SoundCase& sound : test::overlong_sounds()) {
        const SoundCheck check = check_sound(sound.bytes);
        EXPECT_EQ(check.problem, "") << sound.name;
        EXPECT_EQ(check.milliseconds, sound.milliseconds) << sound.name;
        EXPECT_EQ(check.waited_milliseconds(), 60'000) << sound.name;
    }
    EXPECT_EQ(check_sound(test::sine_wav(0.5)).waited_milliseconds(), 500);
}

TEST(SoundCheck, NamesTheCause) {
    const auto problem = [](const Bytes& bytes) { return check_sound(bytes).problem; };
    EXPECT_EQ(problem(test::wav_file({.rate = 1, .bits = 8}, 3000)),
              "is not a playable WAV file: its sample rate of 1 Hz is outside 8000 to 96000 Hz");
    EXPECT_EQ(problem(test::wav_file({.channels = 3}, 10)),
              "is not a playable WAV file: it has 3 channels, not 1 or 2");
    EXPECT_EQ(problem(test::wav_file({.rate = 8000, .bits = 8}, 2'000'000)),
              "is not a playable WAV file: it would take 43 MB once decoded, more than 8 MB");
    EXPECT_EQ(problem(Bytes{'M', 'T', 'h', 'd'}), "is not a complete MIDI file");
    EXPECT_EQ(problem(Bytes(100, 'x')), "is neither a WAV nor a MIDI file");
}

// A file the size of the largest sound is read; one byte more is refused unread.
TEST(SoundFile, FilesUpToTheSizeLimitAreRead) {
    test::TempDir dir("gobix-size-");
    const auto at_limit = dir.path() / "at_limit.wav";
    const auto above = dir.path() / "above.wav";
    test::write_file(at_limit, Bytes(kMaxSoundFileBytes, 'x'));
    test::write_file(above, Bytes(kMaxSoundFileBytes + 1, 'x'));
    const FileRead read = read_sound_file(at_limit.string());
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.bytes.size(), kMaxSoundFileBytes);
    const FileRead refused = read_sound_file(above.string());
    EXPECT_EQ(refused.error, above.string() + " is too large for a sound");
    EXPECT_TRUE(refused.bytes.empty());
}

TEST(FloatSamples, NotANumberIsSilenceAndTheRestIsClamped) {
    const float in[] = {0.5f,
                        std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        1e30f,
                        -1.5f,
                        -1.0f,
                        1.0f};
    const float out[] = {0.5f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    Bytes wav = test::wav_file({.tag = 3, .bits = 32}, std::size(in));
    const WaveHeader header = check_sound(wav).wave;
    ASSERT_EQ(header.data_bytes, sizeof in);
    std::memcpy(wav.data() + header.data_offset, in, sizeof in);

    EXPECT_EQ(tame_float_samples(wav, header), 5u);
    float tamed[std::size(in)];
    std::memcpy(tamed, wav.data() + header.data_offset, sizeof tamed);
    for (std::size_t i = 0; i < std::size(in); ++i) {
        EXPECT_EQ(tamed[i], out[i]) << "sample " << i;
    }
    // The last sample of the data too.
    const float last[] = {0.25f, std::numeric_limits<float>::quiet_NaN()};
    Bytes ending = test::wav_file({.tag = 3, .bits = 32}, std::size(last));
    const WaveHeader ending_header = check_sound(ending).wave;
    std::memcpy(ending.data() + ending_header.data_offset, last, sizeof last);
    EXPECT_EQ(tame_float_samples(ending, ending_header), 1u);
    float last_tamed = 1;
    std::memcpy(&last_tamed, ending.data() + ending_header.data_offset + 4, sizeof last_tamed);
    EXPECT_EQ(last_tamed, 0.0f);
    Bytes pcm = test::wav_file({.bits = 16}, 100);
    const Bytes before = pcm;
    EXPECT_EQ(tame_float_samples(pcm, check_sound(pcm).wave), 0u);
    EXPECT_EQ(pcm, before) << "PCM samples are left as they are";
}

Bytes midi(std::uint16_t format, std::uint16_t division, std::vector<Bytes> tracks) {
    return test::midi_file(format, division, std::move(tracks));
}

TEST(MidiLength, FollowsTheEventsAndEveryTempoChange) {
    EXPECT_EQ(midi_milliseconds(test::arpeggio_midi(4)), 1000);
    EXPECT_EQ(midi_milliseconds(test::arpeggio_midi(40)), 10'000);
    // 96 ticks at the default 120 a minute, then 96 ticks at 60 a minute, in running status.
    const Bytes slower = {0x00, 0x90, 60,   100,  0x60, 60,   0,    0x00, 0xFF,
                          0x51, 3,    0x0F, 0x42, 0x40, 0x60, 0x80, 60,   0};
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {slower})), 1500);
    // Format 1: the tempo in the first track governs the notes of the second, which ends last.
    const Bytes tempo = {0x00, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40};
    const Bytes notes = {0x00, 0xC0, 5, 0x81, 0x40, 0x90, 60, 100, 0x00, 0xF0, 1, 0xF7};
    EXPECT_EQ(midi_milliseconds(midi(1, 96, {tempo, notes})), 2000);
    // Channel pressure and program change carry one data byte, the others two.
    const Bytes one_byte = {0x00, 0xD0, 0x40, 0x00, 0xC0, 0x05, 0x00, 0x90, 60,
                            100,  0x60, 0xE0, 0,    0x40, 0x00, 0xB0, 7,    100,
                            0x00, 0xA0, 60,   10,   0x00, 0x80, 60,   0};
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {one_byte})), 500);
    // The longest number, four bytes (2^21 ticks), and the events after it.
    const Bytes longest_gap = {0x00, 0x90, 60, 100, 0x81, 0x80, 0x80, 0x00, 0x80, 60, 0};
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {longest_gap})), 10'922'666);
}

TEST(MidiLength, SaturatesInsteadOfOverflowing) {
    EXPECT_EQ(midi_milliseconds(test::endless_midi()), 4'503'599'342'157);
    // Ten thousand of the longest gaps at the slowest tempo: 2^65 microseconds.
    Bytes track = {0x00, 0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF, 0x00, 0x90, 60, 1};
    for (int i = 0; i < 10'000; ++i) {
        track.insert(track.end(), {0xFF, 0xFF, 0xFF, 0x7F, 60, 1});
    }
    EXPECT_EQ(midi_milliseconds(midi(0, 1, {track})),
              std::numeric_limits<std::int64_t>::max() / 1000);
}

// Two stretches at the slowest tempo, each 2^62.6 microseconds long: their sum does not fit.
TEST(MidiLength, TheSumOfStretchesSaturates) {
    constexpr int kGaps = 1'400;  // of 2^28 - 1 ticks, at one tick a quarter note
    Bytes track = {0x00, 0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF};
    for (int stretch = 0; stretch < 2; ++stretch) {
        for (int i = 0; i < kGaps; ++i) {
            track.insert(track.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00});
        }
        track.insert(track.end(), {0x00, 0xFF, 0x51, 3, 0xFF, 0xFF, 0xFE});
    }
    EXPECT_EQ(midi_milliseconds(midi(0, 1, {track})),
              std::numeric_limits<std::int64_t>::max() / 1000);
}

TEST(MidiLength, RefusesEventsThatDoNotRead) {
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {{0x00, 60, 100}})), std::nullopt);  // no status
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {{0x00, 0xF8}})), std::nullopt);     // real time
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}})), std::nullopt);
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {{0x00, 0xFF, 0x01, 0x7F}})), std::nullopt);
}

// What FluidSynth would read otherwise than the walk does, or not at all.
TEST(MidiWalk, RefusesWhatTheSynthesiserReadsOtherwise) {
    Bytes long_header = midi(0, 96, {{}});
    long_header[7] = 7;
    long_header.insert(long_header.begin() + 14, 0);
    Bytes odd_chunk = midi(0, 96, {{}});
    odd_chunk.insert(odd_chunk.begin() + 14, {0x80, 'X', 'Y', 'Z', 0, 0, 0, 0});
    const Bytes note = {0x00, 0x90, 60, 100};
    const std::pair<const char*, Bytes> files[] = {
        {"time code", midi(0, 0xE728, {{0x87, 0x68, 0x90, 60, 100}})},
        {"header of 7 bytes", long_header},
        {"128 tracks", midi(1, 96, std::vector<Bytes>(128))},
        {"a chunk name that is not text", odd_chunk},
        // A meta or system-exclusive message ends the running status.
        {"running status across a meta event",
         midi(0, 96, {{0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x00, 0x60, 60, 0}})},
        {"running status across a sysex",
         midi(0, 96, {{0x00, 0x90, 60, 100, 0x00, 0xF0, 0x01, 0xF7, 0x60, 60, 0}})},
        {"five-byte number followed by more events",
         midi(0, 96, {{0x00, 0x90, 60, 100, 0x81, 0x80, 0x80, 0x80, 0x00, 0x80, 60, 0}})},
        {"sysex continuation", midi(0, 96, {{0x00, 0xF7, 0x01, 0x00}})},
        {"song position", midi(0, 96, {{0x00, 0xF2, 0x00, 0x00}})},
        {"end of track with data", midi(0, 96, {{0x00, 0xFF, 0x2F, 0x01, 0x00}})},
        {"tempo of two bytes", midi(0, 96, {{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}})},
        {"time signature of three bytes", midi(0, 96, {{0x00, 0xFF, 0x58, 0x03, 4, 2, 24}})},
        {"a note cut short by its track's end", midi(0, 96, {{0x00, 0x90, 60}})},
    };
    for (const auto& [name, file] : files) {
        const MidiWalk walk = walk_midi(file);
        EXPECT_NE(walk.problem, "") << name;
        EXPECT_NE(check_sound(file).problem, "") << name;
        std::printf("[ refused  ] %s: %s\n", name, walk.problem.c_str());
    }
    EXPECT_EQ(walk_midi(midi(1, 96, std::vector<Bytes>(127, note))).problem, "");
}

// `count` events of `event` (three bytes: status and two data bytes), `per_tick` of them at each
// tick, at 96 ticks a quarter note (5.2 ms a tick at the default tempo), then their notes ended.
Bytes events_at(int count, int per_tick, const std::function<Bytes(int)>& event) {
    Bytes track;
    for (int i = 0; i < count; ++i) {
        track.push_back(i > 0 && i % per_tick == 0 ? 1 : 0);
        const Bytes e = event(i);
        track.insert(track.end(), e.begin(), e.end());
    }
    return track;
}

Bytes note_on(int i) {
    return {static_cast<std::uint8_t>(0x90 | (i % 16)), static_cast<std::uint8_t>(i / 16 % 128),
            100};
}

Bytes volume(int i) {
    return {0xB0, 7, static_cast<std::uint8_t>(i % 128)};
}

Bytes reset(int) {
    return {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
}

Bytes tempo(std::uint32_t quarter) {
    return {0x00,
            0xFF,
            0x51,
            3,
            static_cast<std::uint8_t>(quarter >> 16),
            static_cast<std::uint8_t>(quarter >> 8),
            static_cast<std::uint8_t>(quarter)};
}

Bytes text(std::uint32_t length) {
    Bytes event = {0x00,
                   0xFF,
                   0x01,
                   static_cast<std::uint8_t>(0x80 | (length >> 14)),
                   static_cast<std::uint8_t>(0x80 | ((length >> 7) & 0x7F)),
                   static_cast<std::uint8_t>(length & 0x7F)};
    event.insert(event.end(), length, 'a');
    return event;
}

Bytes then(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Each bound, kept to and overstepped by one.
TEST(MidiWalk, KeepsWhatAFileAsksOfTheSynthesiserWithinBounds) {
    struct Case {
        const char* name;
        Bytes track;
        std::string problem;  // empty: accepted
    };
    const Case cases[] = {
        {"128 notes at one tick", events_at(128, 128, note_on), ""},
        {"129 notes at one tick", events_at(129, 128 + 1, note_on),
         "129 events within 10 ms, more than 128"},
        // Ticks 5.2 ms apart fall due in the same audio buffer.
        {"129 notes over two ticks", events_at(129, 65, note_on),
         "129 events within 10 ms, more than 128"},
        {"16 resets at once", events_at(16, 16, reset), ""},
        {"17 resets at once", events_at(17, 17, reset),
         "17 system-exclusive messages within 10 ms, more than 16"},
        // 21 a tick, 42 within 10 ms, 4,000 in 0.99 s.
        {"4000 events in a second", events_at(4'000, 21, volume), ""},
        {"4001 events in a second", events_at(4'001, 21, volume),
         "4001 events within a second, more than 4000"},
        {"256 notes sounding", events_at(256, 16, note_on), ""},
        {"257 notes sounding", events_at(257, 16, note_on),
         "257 notes sounding at once, more than 256"},
        {"a tempo of 20000", then(tempo(20'000), events_at(10, 1, note_on)), ""},
        {"a tempo of 19999", then(tempo(19'999), events_at(10, 1, note_on)),
         "a tempo of 19999 microseconds a quarter note, faster than 20000"},
        {"a tempo of 0", then(tempo(0), events_at(10, 1, note_on)),
         "a tempo of 0 microseconds a quarter note, faster than 20000"},
        // One event a tick: 192 a second. The tempo changes count as events too.
        // A text of 65,531 bytes and a reset of five.
        {"64 KiB of data", then(text(65'531), events_at(1, 1, reset)), ""},
        {"64 KiB and a byte", then(text(65'532), events_at(1, 1, reset)),
         "65537 bytes of meta and system-exclusive data, more than 65536"},
        {"100000 events", events_at(100'000, 1, volume), ""},
        {"100001 events", events_at(100'001, 1, volume), "it holds more than 100000 events"},
    };
    for (const Case& c : cases) {
        const Bytes file = midi(0, 96, {c.track});
        const MidiWalk walk = walk_midi(file);
        const std::string problem =
            walk.problem.empty() ? midi_bounds_problem(walk.summary) : walk.problem;
        EXPECT_EQ(problem, c.problem) << c.name;
        const SoundCheck check = check_sound(file);
        EXPECT_EQ(check.problem.empty(), c.problem.empty()) << c.name << ": " << check.problem;
    }
    // A note-on of velocity 0 ends the note, as most files end their notes: 300 notes one
    // after the other are one sounding at a time.
    Bytes ended_by_velocity_0;
    for (int i = 0; i < 300; ++i) {
        const auto key = static_cast<std::uint8_t>(i % 128);
        ended_by_velocity_0.insert(ended_by_velocity_0.end(),
                                   {0x00, 0x90, key, 100, 0x01, 0x90, key, 0});
    }
    const Bytes tune = midi(0, 96, {ended_by_velocity_0});
    EXPECT_EQ(walk_midi(tune).summary.most_notes_at_once, 1u);
    EXPECT_EQ(check_sound(tune).problem, "");
    // A note played again before its end is one note; its end ends it.
    const Bytes again = {0x00, 0x90, 60, 100, 0x00, 60, 100, 0x00, 0x80, 60, 0, 0x00, 0x90, 61, 1};
    EXPECT_EQ(walk_midi(midi(0, 96, {again})).summary.most_notes_at_once, 1u);
    // Events where time saturates, 292,000 years on, ask nothing: no one will hear them.
    Bytes far = tempo(0xFFFFFF);
    for (int i = 0; i < 2'100; ++i) {
        far.insert(far.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00});
    }
    const Bytes crowd = events_at(200, 200, note_on);
    EXPECT_EQ(check_sound(midi(0, 1, {then(far, crowd)})).problem, "");
    EXPECT_EQ(check_sound(midi(0, 1, {crowd})).problem,
              "is not a playable MIDI file: it asks too much of the synthesiser: 200 events "
              "within 10 ms, more than 128");
}

}  // namespace
}  // namespace gobix
