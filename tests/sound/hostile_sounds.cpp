#include "tests/sound/hostile_sounds.h"

#include <algorithm>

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

// Stereo 16-bit data one byte longer than its whole frames.
Bytes data_ending_inside_a_frame() {
    Bytes wav = wav_file({.channels = 2}, 2205);
    wav.push_back(0);
    ++wav[4];   // the RIFF length
    ++wav[40];  // the data chunk's length
    return wav;
}

// A MIDI track whose first event has data bytes but no status to run on.
Bytes midi_without_status() {
    Bytes midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6,    0,    0,    0,    1,    0,    96,   'M',
                  'T', 'r', 'k', 0,   0, 0, 8, 0x00, 0x3C, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    return midi;
}

// 8 MiB in the mixer's format (44.1 kHz, 4 bytes a frame) is 2,097,152 frames; at 8 kHz that
// is 380,435 frames of the file, rounded down.
constexpr std::uint32_t kFramesAtTheCap = 380'435;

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
        {"data_before_format", data_before_format()},
        {"format_chunk_14_bytes", short_format_chunk()},
        {"1001_chunks", chunks_before_data(999)},
        {"no_sample_frame", wav_file({}, 0)},
        {"data_ending_inside_a_frame", data_ending_inside_a_frame()},
        {"midi_without_status", midi_without_status()},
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
    };
}

std::vector<SoundCase> overlong_sounds() {
    return {
        {"endless_midi", endless_midi(), 4'503'599'342'157},
        {"seventy_second_tune", arpeggio_midi(280), 70'000},
    };
}

}  // namespace gobix::test
