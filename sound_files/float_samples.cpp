/*
 * Rewrites the samples of a float WAV in place so that each is finite and within -1 to 1. The
 * caller's parsed header says where the data lies, and each four-byte little-endian sample is
 * decoded, corrected and written back only if its bits change.
 */
#include "sound_files/float_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gobix {
namespace {

// std::bit_cast by hand: the browser build's standard library has none.
float float_of(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t bits_of(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

std::size_t tame_float_samples(std::span<std::uint8_t> file, const WaveHeader& header) {
    if (header.encoding != WaveEncoding::Float || header.data_offset > file.size()) {
        return 0;
    }
    // The data is cut to what the file really holds, in case the header promises more. Up to three
    // bytes left over at the end stay untouched.
    const auto data = file.subspan(header.data_offset,
                                   std::min(header.data_bytes, file.size() - header.data_offset));
    std::size_t changed = 0;
    for (std::size_t at = 0; at + 4 <= data.size(); at += 4) {
        const std::uint32_t bits = std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8) |
                                   (std::uint32_t{data[at + 2]} << 16) |
                                   (std::uint32_t{data[at + 3]} << 24);
        const float sample = float_of(bits);
        // So 1.5 becomes 1, while infinity and NaN become 0. The finite test must come first, as
        // clamping does not remove a NaN.
        const float tamed = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        if (bits_of(tamed) == bits) {
            continue;
        }
        const auto out = bits_of(tamed);
        for (int i = 0; i < 4; ++i) {
            data[at + i] = static_cast<std::uint8_t>(out >> (8 * i));
        }
        ++changed;
    }
    return changed;
}

}  // namespace gobix
