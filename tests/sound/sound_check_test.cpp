// The checks every sound file passes before a decoder sees it, on the table of hostile files and
// format edges, and the length of MIDI files read from their events.
#include "sound_files/sound_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>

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
    Bytes pcm = test::wav_file({.bits = 16}, 100);
    const Bytes before = pcm;
    EXPECT_EQ(tame_float_samples(pcm, check_sound(pcm).wave), 0u);
    EXPECT_EQ(pcm, before) << "PCM samples are left as they are";
}

// A MIDI file of the given format, division and tracks (each without its end-of-track).
Bytes midi(std::uint16_t format, std::uint16_t division, std::vector<Bytes> tracks) {
    Bytes out = {'M',
                 'T',
                 'h',
                 'd',
                 0,
                 0,
                 0,
                 6,
                 0,
                 static_cast<std::uint8_t>(format),
                 0,
                 static_cast<std::uint8_t>(tracks.size()),
                 static_cast<std::uint8_t>(division >> 8),
                 static_cast<std::uint8_t>(division)};
    for (Bytes& track : tracks) {
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        const auto size = static_cast<std::uint32_t>(track.size());
        out.insert(out.end(),
                   {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(size >> 24),
                    static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 8),
                    static_cast<std::uint8_t>(size)});
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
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
    // Time code: 25 frames a second of 40 ticks, so a tick is a millisecond.
    EXPECT_EQ(midi_milliseconds(midi(0, 0xE728, {{0x87, 0x68, 0x90, 60, 100}})), 1000);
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

TEST(MidiLength, RefusesEventsThatDoNotRead) {
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {{0x00, 60, 100}})), std::nullopt);  // no status
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {{0x00, 0xF8}})), std::nullopt);     // real time
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}})), std::nullopt);
    EXPECT_EQ(midi_milliseconds(midi(0, 96, {{0x00, 0xFF, 0x01, 0x7F}})), std::nullopt);
    EXPECT_EQ(midi_milliseconds(midi(0, 0xE700, {{}})), std::nullopt);  // no tick in a frame
}

}  // namespace
}  // namespace gobix
