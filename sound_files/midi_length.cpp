#include "sound_files/midi_length.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

namespace gobix {
namespace {

constexpr std::size_t kChunkHeader = 8;
constexpr std::uint64_t kDefaultTempo = 500'000;  // microseconds a quarter note: 120 a minute
constexpr std::uint64_t kSaturated = std::numeric_limits<std::int64_t>::max();

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::uint16_t be16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

struct TempoChange {
    std::uint64_t tick;
    std::uint64_t tempo;
};

// Reads one track's events; keeps its tempo changes and returns the tick of its end-of-track.
class TrackReader {
  public:
    explicit TrackReader(std::span<const std::uint8_t> track) : track_(track) {}

    std::optional<std::uint64_t> read(std::vector<TempoChange>& tempos) {
        std::uint64_t tick = 0;
        std::uint8_t running = 0;
        while (at_ < track_.size()) {
            const auto delta = number();
            if (!delta || at_ >= track_.size()) {
                return std::nullopt;
            }
            tick += *delta;
            std::uint8_t status = track_[at_];
            if (status & 0x80) {
                ++at_;
            } else if (running != 0) {
                status = running;
            } else {
                return std::nullopt;  // data with no status to run on
            }
            if (status == 0xFF) {
                running = 0;
                if (at_ >= track_.size()) {
                    return std::nullopt;
                }
                const std::uint8_t type = track_[at_++];
                const auto data = bytes();
                if (!data) {
                    return std::nullopt;
                }
                if (type == 0x2F) {
                    return tick;  // the synthesiser ends the track here
                }
                if (type == 0x51 && data->size() == 3) {
                    tempos.push_back({tick, (std::uint64_t{(*data)[0]} << 16) |
                                                (std::uint64_t{(*data)[1]} << 8) | (*data)[2]});
                }
            } else if (status == 0xF0 || status == 0xF7) {
                running = 0;
                if (!bytes()) {
                    return std::nullopt;
                }
            } else if (status >= 0xF0) {
                return std::nullopt;  // real-time and common messages do not belong in a file
            } else {
                running = status;
                const std::size_t size = (status & 0xE0) == 0xC0 ? 1 : 2;
                if (track_.size() - at_ < size) {
                    return std::nullopt;
                }
                at_ += size;
            }
        }
        return std::nullopt;  // no end-of-track
    }

  private:
    // A variable-length number: at most four bytes, seven bits each.
    std::optional<std::uint64_t> number() {
        std::uint64_t value = 0;
        for (int i = 0; i < 4 && at_ < track_.size(); ++i) {
            const std::uint8_t byte = track_[at_++];
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }

    std::optional<std::span<const std::uint8_t>> bytes() {
        const auto length = number();
        if (!length || *length > track_.size() - at_) {
            return std::nullopt;
        }
        const auto data = track_.subspan(at_, *length);
        at_ += *length;
        return data;
    }

    std::span<const std::uint8_t> track_;
    std::size_t at_ = 0;
};

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > kSaturated - std::min(b, kSaturated) ? kSaturated : a + b;
}

// ticks × tempo / quarter, without overflow.
std::uint64_t microseconds_of(std::uint64_t ticks, std::uint64_t tempo, std::uint64_t quarter) {
    if (tempo != 0 && ticks > kSaturated / tempo) {
        return kSaturated;
    }
    return ticks * tempo / quarter;
}

std::uint64_t metrical_microseconds(std::vector<TempoChange> tempos, std::uint64_t end,
                                    std::uint64_t quarter) {
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    std::uint64_t total = 0;
    std::uint64_t tick = 0;
    std::uint64_t tempo = kDefaultTempo;
    for (const TempoChange& change : tempos) {
        if (change.tick >= end) {
            break;
        }
        total = saturating_add(total, microseconds_of(change.tick - tick, tempo, quarter));
        tick = change.tick;
        tempo = change.tempo;
    }
    return saturating_add(total, microseconds_of(end - tick, tempo, quarter));
}

}  // namespace

std::optional<std::int64_t> midi_milliseconds(std::span<const std::uint8_t> file) {
    const std::uint32_t header_length = be32(file, 4);
    const std::uint16_t tracks = be16(file, 10);
    const std::uint16_t division = be16(file, 12);
    std::vector<TempoChange> tempos;
    std::uint64_t end = 0;
    std::size_t at = kChunkHeader + header_length;
    for (int read = 0; read < tracks;) {
        const std::uint32_t length = be32(file, at + 4);
        const std::size_t body = at + kChunkHeader;
        if (std::string_view(reinterpret_cast<const char*>(file.data() + at), 4) == "MTrk") {
            const auto track_end = TrackReader(file.subspan(body, length)).read(tempos);
            if (!track_end) {
                return std::nullopt;
            }
            end = std::max(end, *track_end);
            ++read;
        }
        at = body + length;
    }
    std::uint64_t microseconds = 0;
    if (division & 0x8000) {
        // Time code: frames a second (the high byte, negated) times ticks a frame.
        const int frames = -static_cast<std::int8_t>(division >> 8);
        const std::uint64_t ticks_a_second = std::uint64_t(frames) * (division & 0xFF);
        if (frames <= 0 || ticks_a_second == 0) {
            return std::nullopt;
        }
        microseconds = microseconds_of(end, 1'000'000, ticks_a_second);
    } else {
        microseconds = metrical_microseconds(std::move(tempos), end, division);
    }
    return static_cast<std::int64_t>(microseconds / 1000);
}

}  // namespace gobix
