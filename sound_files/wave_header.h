// What a WAV file's header says, checked before any decoder sees the file.
//
// The sound folder is anyone's to write into, so a header is only believed once it describes a
// plain sound the mixer converts safely: PCM (8, 16, 24 or 32 bits) or 32-bit float, directly or
// inside an extensible format chunk; one or two channels; 8 to 96 kHz; whole sample frames; and a
// sound that, converted to the mixer's format, takes at most kMaxDecodedBytes. Extreme rates are
// what make the converter's buffers overflow or balloon, so they never reach it.
//
// The file must also read the same whichever way a reader walks it: SDL's decoder takes the first
// format chunk and the first data chunk and never looks further, so a file with a second one of
// either (anywhere, up to its end) is refused, as is one whose format chunk comes after its data.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace gobix {

// The mixer's own format, which every WAV is converted to once, when it is first played.
inline constexpr std::uint32_t kMixerRate = 44100;
inline constexpr std::uint32_t kMixerFrameBytes = 4;  // 16-bit stereo

inline constexpr std::uint32_t kLowestSampleRate = 8000;
inline constexpr std::uint32_t kHighestSampleRate = 96000;
// 8 MiB: 47 seconds in the mixer's format, ten times the game's longest sound. Decoding takes
// about twice that at its peak, which keeps the game within its usual memory figure.
inline constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t{8} << 20;

enum class WaveEncoding { Pcm, Float };

struct WaveHeader {
    WaveEncoding encoding = WaveEncoding::Pcm;
    std::uint32_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint32_t bits = 0;
    std::uint64_t frames = 0;
    // Where the samples lie in the file: the data chunk's body.
    std::size_t data_offset = 0;
    std::size_t data_bytes = 0;

    // The frames the mixer holds once the sound is converted to its rate: SDL's resampler makes
    // frames × kMixerRate / rate of them, rounded down.
    std::uint64_t mixer_frames() const {
        return sample_rate == kMixerRate ? frames : frames * kMixerRate / sample_rate;
    }
    // The length the mixer plays, rounded down to the millisecond.
    std::int64_t milliseconds() const {
        return static_cast<std::int64_t>(mixer_frames() * 1000 / kMixerRate);
    }
};

struct WaveCheck {
    WaveHeader header;
    std::string problem;  // empty when the file may be decoded
};

// Reads the RIFF chunks of a whole file held in memory, up to its end whatever the RIFF length
// field says, and at most 1000 of them. One format chunk, then one data chunk; other chunks are
// skipped.
WaveCheck check_wave(std::span<const std::uint8_t> file);

}  // namespace gobix
