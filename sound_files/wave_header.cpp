/*
 * Decides from a WAV file's chunks whether its samples may be decoded, and describes them if so.
 * check_wave() walks the chunks, and format_problem() judges a format chunk as soon as it is read,
 * so that the data chunk can be measured in frames of a known size. The first failure ends the
 * walk with a text for the player's message. Lengths and offsets are kept in 64 bits, so a 32-bit
 * length from the file cannot make them wrap.
 */
#include "sound_files/wave_header.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace gobix {
namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagExtensible = 0xFFFE;
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kPlainFormatLength = 16;
constexpr std::size_t kExtensibleFormatLength = 40;
// The decoder gives up after ten thousand chunks; a real file has a handful.
constexpr int kMostChunks = 1000;
// The sub-format of an extensible chunk is a GUID whose first two bytes are the plain tag.
constexpr std::array<std::uint8_t, 14> kSubFormatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) |
           (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24);
}

bool is_tag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    return b.size() >= at + tag.size() && std::equal(tag.begin(), tag.end(), b.begin() + at);
}

// check_wave() fills this by position, so the order of the fields matters.
struct Format {
    std::uint16_t tag = 0;
    std::uint32_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint32_t block_align = 0;
    std::uint32_t bits = 0;
};

// The plain tag of a format chunk, looking inside an extensible one; 0 when unknown.
std::uint16_t plain_tag(std::span<const std::uint8_t> chunk) {
    // The caller passes at least kPlainFormatLength bytes, which covers the tag.
    const std::uint16_t tag = le16(chunk, 0);
    if (tag != kTagExtensible) {
        return tag;
    }
    // The 16 plain bytes, a 2-byte extension size and 22 bytes of extension make the 40 required;
    // the GUID fills bytes 24 to 39, its tail starting at 26.
    if (chunk.size() < kExtensibleFormatLength || le16(chunk, 16) < 22 ||
        !std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), chunk.begin() + 26)) {
        return 0;
    }
    return le16(chunk, 24);
}

std::string format_problem(const Format& f) {
    if (f.tag != kTagPcm && f.tag != kTagFloat) {
        return "its samples are neither PCM nor float";
    }
    if (f.channels < 1 || f.channels > 2) {
        return "it has " + std::to_string(f.channels) + " channels, not 1 or 2";
    }
    if (f.sample_rate < kLowestSampleRate || f.sample_rate > kHighestSampleRate) {
        return "its sample rate of " + std::to_string(f.sample_rate) + " Hz is outside " +
               std::to_string(kLowestSampleRate) + " to " + std::to_string(kHighestSampleRate) +
               " Hz";
    }
    const bool pcm_size = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    if ((f.tag == kTagPcm && !pcm_size) || (f.tag == kTagFloat && f.bits != 32)) {
        return "its samples of " + std::to_string(f.bits) + " bits are not supported";
    }
    // Stereo at 24 bits needs 2 * 24 / 8 = 6 bytes. Past this test block_align is at least 1, so
    // check_wave() can divide by it.
    if (f.block_align != f.channels * f.bits / 8) {
        return "its block size of " + std::to_string(f.block_align) +
               " bytes does not match its samples";
    }
    return {};
}

// The larger of the samples as decoded and as converted to the mixer's format.
std::uint64_t decoded_bytes(const Format& f, std::uint64_t frames) {
    const std::uint64_t native = frames * f.block_align;
    // Rounded up to a whole frame. One second of 8-bit mono at 8000 Hz is 8000 bytes as decoded
    // but 44100 * 4 = 176400 for the mixer, so the latter counts.
    const std::uint64_t mixer_frames = (frames * kMixerRate + f.sample_rate - 1) / f.sample_rate;
    return std::max(native, mixer_frames * kMixerFrameBytes);
}

std::string megabytes(std::uint64_t bytes) {
    // Rounded up, so that a sound one byte over 8 MB is reported as 9 MB and not as 8.
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

WaveCheck refused(std::string problem) {
    return {{}, std::move(problem)};
}

}  // namespace

WaveCheck check_wave(std::span<const std::uint8_t> file) {
    if (!is_tag(file, 0, "RIFF") || !is_tag(file, 8, "WAVE")) {
        return refused("it does not start as a WAV file");
    }
    std::optional<Format> format;
    // The first chunk follows the RIFF tag, its length and the WAVE tag, 12 bytes in all.
    std::uint64_t at = 12;
    for (int chunks = 1; at + kChunkHeader <= file.size(); ++chunks) {
        if (chunks > kMostChunks) {
            return refused("it has more than " + std::to_string(kMostChunks) + " chunks");
        }
        const std::uint64_t length = le32(file, at + 4);
        const std::uint64_t body = at + kChunkHeader;
        const std::uint64_t left = file.size() - body;
        if (is_tag(file, at, "fmt ")) {
            // The 16 bytes keep the reads below, up to offset 15, inside the chunk; the second
            // test keeps subspan() inside the file.
            if (length < kPlainFormatLength || length > left) {
                return refused("its format chunk is too short");
            }
            const auto chunk = file.subspan(body, length);
            format = Format{plain_tag(chunk), le16(chunk, 2), le32(chunk, 4), le16(chunk, 12),
                            le16(chunk, 14)};
            if (std::string problem = format_problem(*format); !problem.empty()) {
                return refused(std::move(problem));
            }
        } else if (is_tag(file, at, "data")) {
            // Without a format there is no frame size to divide the data by.
            if (!format) {
                return refused("its data comes before its format chunk");
            }
            if (length > left) {
                return refused("its data is cut short");
            }
            // The decoder refuses a data chunk that ends inside a sample frame.
            if (length % format->block_align != 0) {
                return refused("its data ends inside a sample frame");
            }
            const std::uint64_t frames = length / format->block_align;
            // An empty data chunk passes the remainder test above and is caught here.
            if (frames == 0) {
                return refused("it holds no sound");
            }
            if (const auto bytes = decoded_bytes(*format, frames); bytes > kMaxDecodedBytes) {
                return refused("it would take " + megabytes(bytes) + " once decoded, more than " +
                               megabytes(kMaxDecodedBytes));
            }
            const auto encoding =
                format->tag == kTagFloat ? WaveEncoding::Float : WaveEncoding::Pcm;
            return {{encoding, format->channels, format->sample_rate, format->bits, frames}, {}};
        }
        // A length of 5 moves on by 6. A skipped chunk that claims more than the file holds puts
        // `at` past the end, which ends the loop.
        at = body + length + (length & 1);  // chunks are padded to an even length
    }
    // Reached when the walk runs out of chunks; `format` tells which one was lacking.
    return refused(format ? "it has no data chunk" : "it has no format chunk");
}

}  // namespace gobix
