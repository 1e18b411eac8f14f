#include "tests/sound/hostile_sounds.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace gobix::test {
namespace {

Bytes mono_8_bit(std::uint32_t rate, std::uint32_t frames) {
    return wav_file({.tag = 1, .channels = 1, .rate = rate, .bits = 8}, frames);
}

// The data chunk moved in front of the format chunk.
Bytes data_before_format() {
    Bytes wav = wav_file({}, 2205);
    std::rotate(wav.begin() + 12, wav.begin() + 36, wav.end());
    return wav;
}

// A format chunk of 14 bytes, as the oldest files had, without the bits a sample.
Bytes short_format_chunk() {
    Bytes wav = wav_file({}, 2205);
    wav[16] = 14;
    wav.erase(wav.begin() + 34, wav.begin() + 36);
    return wav;
}

// The RIFF length field says 0: only the file's own size tells where it ends.
Bytes riff_length_zero() {
    Bytes wav = wav_file({}, 2205);
    wav[4] = wav[5] = wav[6] = wav[7] = 0;
    return wav;
}

// An odd-sized chunk (padded) before the data.
Bytes odd_chunk_before_data() {
    Bytes wav = wav_file({.rate = 8000, .bits = 8}, 8000);
    const Bytes list = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 0};
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    return wav;
}

// `count` empty chunks between the format chunk and the data.
Bytes chunks_before_data(int count) {
    const Bytes wav = wav_file({}, 2205);
    Bytes out(wav.begin(), wav.begin() + 36);
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
    }
    out.insert(out.end(), wav.begin() + 36, wav.end());
    return out;
}

void put_le(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

Bytes riff_chunk(const char* tag, const Bytes& body, std::optional<std::uint32_t> length = {}) {
    Bytes out(tag, tag + 4);
    put_le(out, length.value_or(static_cast<std::uint32_t>(body.size())), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) {
        out.push_back(0);
    }
    return out;
}

Bytes pcm_format(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    Bytes out;
    const auto align = static_cast<std::uint16_t>(channels * bits / 8);
    for (const auto& [value, size] : {std::pair<std::uint32_t, int>{1, 2},
                                      {channels, 2},
                                      {rate, 4},
                                      {rate * align, 4},
                                      {align, 2},
                                      {bits, 2}}) {
        put_le(out, value, size);
    }
    return out;
}

Bytes riff_wave(const std::vector<Bytes>& chunks) {
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Bytes& chunk : chunks) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    return riff_chunk("RIFF", body);
}

// SDL decodes with the first format chunk: 8 kHz mono 8-bit. A reader that believed the second,
// 96 kHz stereo 32-bit, would take its 8 MiB of data (1,048 s for SDL) for 10.9 s.
Bytes two_format_chunks(std::size_t data_bytes) {
    return riff_wave({riff_chunk("fmt ", pcm_format(1, 8'000, 8)),
                      riff_chunk("fmt ", pcm_format(2, 96'000, 32)),
                      riff_chunk("data", Bytes(data_bytes, 128))});
}

const Bytes kSecondAt8kHz(8'000, 160);

Bytes format_after_data() {
    return riff_wave({riff_chunk("fmt ", pcm_format(1, 8'000, 8)),
                      riff_chunk("data", kSecondAt8kHz),
                      riff_chunk("fmt ", pcm_format(1, 96'000, 8))});
}

// SDL plays the first data chunk and never sees the second.
Bytes two_data_chunks() {
    return riff_wave({riff_chunk("fmt ", pcm_format(1, 8'000, 8)),
                      riff_chunk("data", kSecondAt8kHz), riff_chunk("data", Bytes(80'000, 160))});
}

// The data chunk claims one byte more than the file holds.
Bytes data_one_byte_past_the_end() {
    return riff_wave(
        {riff_chunk("fmt ", pcm_format(1, 8'000, 8)), riff_chunk("data", kSecondAt8kHz, 8'001)});
}

// 16-bit samples, and an odd number of data bytes.
Bytes data_ending_inside_a_frame() {
    return riff_wave(
        {riff_chunk("fmt ", pcm_format(1, 22'050, 16)), riff_chunk("data", Bytes(4'411, 0x20))});
}

// An odd-sized data chunk that ends the file, without the padding byte.
Bytes data_to_the_files_end() {
    Bytes wav = riff_wave(
        {riff_chunk("fmt ", pcm_format(1, 8'000, 8)), riff_chunk("data", Bytes(8'001, 160))});
    wav.pop_back();
    return wav;
}

// Chunks after the data, the last one claiming more than the file holds: the decoder stops at the
// data and never reads them.
Bytes chunks_after_data() {
    return riff_wave({riff_chunk("fmt ", pcm_format(1, 8'000, 8)),
                      riff_chunk("data", kSecondAt8kHz), riff_chunk("LIST", {'I', 'N', 'F', 'O'}),
                      riff_chunk("JUNK", {0, 0}, 1'000'000)});
}

// A fact chunk claiming ten samples: the player plays all of them.
Bytes short_fact_chunk() {
    return riff_wave({riff_chunk("fmt ", pcm_format(1, 8'000, 8)),
                      riff_chunk("fact", {10, 0, 0, 0}), riff_chunk("data", kSecondAt8kHz)});
}

// 16-bit stereo at the mixer's own rate: 4 bytes a frame, as decoded.
Bytes cd_quality(std::uint32_t frames) {
    return wav_file({.channels = 2, .rate = 44'100, .bits = 16}, frames);
}

// A MIDI track whose first event has data bytes but no status to run on.
Bytes midi_without_status() {
    Bytes midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6,    0,    0,    0,    1,    0,    96,   'M',
                  'T', 'r', 'k', 0,   0, 0, 8, 0x00, 0x3C, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    return midi;
}

// `count` note-ons on every key in turn, all at the first tick, in running status: three bytes
// each, so that three million fit in a file the player reads.
Bytes notes_at_once(std::uint32_t count) {
    Bytes track = {0x00, 0x90, 0x00, 0x40};
    for (std::uint32_t i = 1; i < count; ++i) {
        track.insert(track.end(), {0x00, static_cast<std::uint8_t>(i % 128), 0x40});
    }
    return midi_file(0, 96, {track});
}

// `count` general MIDI resets at the first tick: each stops every voice.
Bytes resets_at_once(std::uint32_t count) {
    Bytes track;
    for (std::uint32_t i = 0; i < count; ++i) {
        track.insert(track.end(), {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    }
    return midi_file(0, 96, {track});
}

// A tempo of 0 makes every tick last no time: its notes, a tick apart, all fall due at once.
Bytes tempo_zero(std::uint32_t notes) {
    Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00};
    for (std::uint32_t i = 0; i < notes; ++i) {
        const auto key = static_cast<std::uint8_t>(36 + i % 48);
        track.insert(track.end(), {0x01, 0x90, key, 0x50, 0x01, 0x80, key, 0x00});
    }
    return midi_file(0, 96, {track});
}

// 8 MiB in the mixer's format (44.1 kHz, 4 bytes a frame) is 2,097,152 frames; at 8 kHz that
// is 380,435 frames of the file, rounded down.
constexpr std::uint32_t kFramesAtTheCap = 380'435;
// At 44.1 kHz and 4 bytes a frame, 8 MiB is exactly 2,097,152 frames.
constexpr std::uint32_t kFramesOfExactly8MiB = 2'097'152;

}  // namespace

Bytes endless_midi() {
    const Bytes track = {0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF,  // slowest tempo
                         0x00, 0x90, 0x3C, 0x01,                    // a quiet note
                         0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x3C, 0x00,  // ends 2^28 ticks on
                         0x00, 0xFF, 0x2F, 0x00};                   // end of track
    Bytes midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6,
                  0,   0,   0,   1,   0, 1,  // one tick a quarter note
                  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
    midi.insert(midi.end(), track.begin(), track.end());
    return midi;
}

Bytes tune_at_every_bound() {
    Bytes track;
    for (int i = 0; i < 16; ++i) {
        track.insert(track.end(), {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    }
    // Two sets of 128 notes, A and B, 62.5 ms apart: A on, B on, A off, B off, four times.
    for (int burst = 0; burst < 16; ++burst) {
        const bool on = burst % 4 < 2;
        const int set = burst % 2;
        for (int i = 0; i < 128; ++i) {
            const auto key = static_cast<std::uint8_t>(20 + set * 4 + i / 16 * 8);
            const auto status = static_cast<std::uint8_t>((on ? 0x90 : 0x80) | (i % 16));
            const std::uint8_t delta = i > 0 ? 0 : burst > 0 ? 12 : 48;
            track.insert(track.end(), {delta, status, key, static_cast<std::uint8_t>(on ? 90 : 0)});
        }
    }
    return midi_file(0, 96, {track});
}

std::vector<SoundCase> refused_sounds() {
    return {
        // 1 Hz overflows the converter's buffer size: a heap overrun, then a crash.
        {"rate_1_hz_24348_frames", mono_8_bit(1, 24'348)},
        {"rate_1_hz_48696_frames", mono_8_bit(1, 48'696)},
        // 3 KB at 1 Hz converts to a gigabyte.
        {"rate_1_hz_3000_frames", mono_8_bit(1, 3'000)},
        // 644 bytes that play for ten minutes.
        {"rate_1_hz_644_bytes", mono_8_bit(1, 600)},
        {"rate_7999_hz", mono_8_bit(7'999, 7'999)},
        {"rate_96001_hz", wav_file({.rate = 96'001}, 9'600)},
        {"rate_4_gigahertz", wav_file({.rate = 0xFFFFFFFF}, 100)},
        {"no_channel", wav_file({.channels = 0}, 100)},
        {"three_channels", wav_file({.channels = 3}, 2'205)},
        {"sixty_thousand_channels", wav_file({.channels = 60'000}, 1)},
        {"12_bit_pcm", wav_file({.bits = 12, .block_align = 2}, 2'205)},
        {"0_bit_pcm", wav_file({.bits = 0, .block_align = 2}, 2'205)},
        {"64_bit_float", wav_file({.tag = 3, .bits = 64}, 2'205)},
        {"16_bit_float", wav_file({.tag = 3, .bits = 16}, 2'205)},
        {"ms_adpcm", wav_file({.tag = 2, .bits = 4, .block_align = 256}, 100)},
        {"mu_law", wav_file({.tag = 7, .bits = 8}, 2'205)},
        {"extensible_adpcm", wav_file({.tag = 0xFFFE, .bits = 16, .sub_tag = 2}, 2'205)},
        {"block_size_too_small", wav_file({.channels = 2, .block_align = 2}, 2'205)},
        {"block_size_too_large", wav_file({.block_align = 4}, 2'205)},
        {"block_size_zero", wav_file({.block_align = 0}, 2'205)},
        {"decoded_above_8_MiB", mono_8_bit(8'000, kFramesAtTheCap + 1)},
        {"decoded_one_frame_above_8_MiB", cd_quality(kFramesOfExactly8MiB + 1)},
        {"data_before_format", data_before_format()},
        {"two_format_chunks", two_format_chunks(80'000)},
        {"two_format_chunks_8_MiB", two_format_chunks((std::size_t{8} << 20) - 8)},
        {"format_chunk_after_data", format_after_data()},
        {"two_data_chunks", two_data_chunks()},
        {"data_one_byte_past_the_end", data_one_byte_past_the_end()},
        {"data_ending_inside_a_frame", data_ending_inside_a_frame()},
        {"format_chunk_14_bytes", short_format_chunk()},
        {"1001_chunks", chunks_before_data(999)},
        {"no_sample_frame", wav_file({}, 0)},
        {"midi_without_status", midi_without_status()},
        {"midi_without_a_track", midi_file(0, 96, {})},
        // Each of these held SDL's audio lock, and so the game, for seconds to minutes while
        // FluidSynth rendered the first buffer, and flooded standard error with its warnings.
        {"midi_3_million_notes_at_once", notes_at_once(3'100'000)},
        {"midi_129_notes_at_once", notes_at_once(129)},
        {"midi_20000_resets_at_once", resets_at_once(20'000)},
        {"midi_tempo_0", tempo_zero(2'000)},
    };
}

std::vector<SoundCase> accepted_edges() {
    return {
        {"rate_8000_hz", mono_8_bit(8'000, 8'000), 1'000},
        {"rate_96000_hz_stereo", wav_file({.channels = 2, .rate = 96'000}, 96'000), 1'000},
        {"24_bit_pcm_stereo", wav_file({.channels = 2, .rate = 44'100, .bits = 24}, 22'050), 500},
        {"32_bit_pcm", wav_file({.rate = 48'000, .bits = 32}, 24'000), 500},
        {"32_bit_float_stereo", wav_file({.tag = 3, .channels = 2, .bits = 32}, 11'025), 500},
        {"extensible_pcm", wav_file({.tag = 0xFFFE, .channels = 2, .rate = 44'100}, 22'050), 500},
        {"extensible_float",
         wav_file({.tag = 0xFFFE, .rate = 48'000, .bits = 32, .sub_tag = 3}, 24'000), 500},
        // The byte rate field is not believed: the frames and the sample rate tell the length.
        {"byte_rate_1", wav_file({.channels = 2, .rate = 44'100, .byte_rate = 1}, 838), 19},
        {"riff_length_zero", riff_length_zero(), 100},
        {"odd_chunk_before_data", odd_chunk_before_data(), 1'000},
        {"1000_chunks", chunks_before_data(998), 100},
        {"decoded_at_8_MiB", mono_8_bit(8'000, kFramesAtTheCap), 47'554},
        {"decoded_exactly_8_MiB", cd_quality(kFramesOfExactly8MiB), 47'554},
        {"data_to_the_files_end", data_to_the_files_end(), 1'000},
        {"chunks_after_data", chunks_after_data(), 1'000},
        {"short_fact_chunk", short_fact_chunk(), 1'000},
        // Rates the mixer converts: it makes frames x 44100 / rate of them, rounded down.
        {"rate_22050_hz_odd_frames", wav_file({.rate = 22'050}, 2'205 * 3 + 1), 300},
        {"rate_11025_hz_stereo", wav_file({.channels = 2, .rate = 11'025}, 11'025), 1'000},
        // 24,048 frames are 501 ms at 48 kHz, but 22,094 frames (500.99 ms) once converted.
        {"rate_48000_hz_501_ms", wav_file({.rate = 48'000}, 24'048), 500},
    };
}

std::vector<SoundCase> busy_tunes() {
    return {{"midi_at_every_bound", tune_at_every_bound(), 1'187}};
}

std::vector<SoundCase> overlong_sounds() {
    return {
        {"endless_midi", endless_midi(), 4'503'599'342'157},
        {"seventy_second_tune", arpeggio_midi(280), 70'000},
    };
}

}  // namespace gobix::test
