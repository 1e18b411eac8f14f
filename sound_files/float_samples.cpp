#include "sound_files/float_samples.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace gobix {

std::size_t tame_float_samples(std::span<std::uint8_t> file, const WaveHeader& header) {
    if (header.encoding != WaveEncoding::Float || header.data_offset > file.size()) {
        return 0;
    }
    const auto data = file.subspan(header.data_offset,
                                   std::min(header.data_bytes, file.size() - header.data_offset));
    std::size_t changed = 0;
    for (std::size_t at = 0; at + 4 <= data.size(); at += 4) {
        const std::uint32_t bits = std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8) |
                                   (std::uint32_t{data[at + 2]} << 16) |
                                   (std::uint32_t{data[at + 3]} << 24);
        const float sample = std::bit_cast<float>(bits);
        const float tamed = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        if (std::bit_cast<std::uint32_t>(tamed) == bits) {
            continue;
        }
        const auto out = std::bit_cast<std::uint32_t>(tamed);
        for (int i = 0; i < 4; ++i) {
            data[at + i] = static_cast<std::uint8_t>(out >> (8 * i));
        }
        ++changed;
    }
    return changed;
}

}  // namespace gobix
