/*
 * Loads a sound file within a size limit, tells its format by its opening tags and checks the
 * chunk structure of a MIDI file. The two checks work on bytes already in memory. The big-endian
 * helpers leave the bounds to their caller, while has_tag() checks its own.
 */
#include "sound_files/sound_file.h"

#include <algorithm>
#include <string_view>

#include "files/regular_file.h"

namespace gobix {
namespace {

// Each byte is widened before its shift, since 0x80 << 24 would not fit a signed int.
std::uint32_t big_endian_32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::uint16_t big_endian_16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

bool has_tag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    return b.size() >= at + tag.size() && std::equal(tag.begin(), tag.end(), b.begin() + at);
}

}  // namespace

FileRead read_sound_file(const std::string& path) {
    RegularFile file = read_regular_file(path, kMaxSoundFileBytes);
    if (file.too_long) {
        return {{}, path + " is too large for a sound"};
    }
    // An empty file can be read without an error, so it gets its message here.
    if (file.error.empty() && file.bytes.empty()) {
        return {{}, path + " is empty"};
    }
    return {std::move(file.bytes), std::move(file.error)};
}

SoundFormat detect_format(std::span<const std::uint8_t> bytes) {
    if (has_tag(bytes, 0, "RIFF") && has_tag(bytes, 8, "WAVE")) {
        return SoundFormat::Wave;
    }
    if (has_tag(bytes, 0, "MThd")) {
        return SoundFormat::Midi;
    }
    return SoundFormat::Unknown;
}

bool is_complete_midi(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kChunkHeader = 8;
    if (!has_tag(bytes, 0, "MThd") || bytes.size() < kChunkHeader + 6) {
        return false;
    }
    const std::uint32_t header_length = big_endian_32(bytes, 4);
    const std::uint16_t format = big_endian_16(bytes, 8);
    const std::uint16_t declared_tracks = big_endian_16(bytes, 10);
    const std::uint16_t division = big_endian_16(bytes, 12);
    if (header_length < 6 || header_length > bytes.size() - kChunkHeader || format > 2 ||
        declared_tracks == 0 || division == 0) {
        return false;
    }
    // From here `at` never passes the end, as the header's length was checked and each chunk's is
    // below; the unsigned subtraction in the loop relies on it.
    std::size_t at = kChunkHeader + header_length;
    int complete_tracks = 0;
    while (complete_tracks < declared_tracks) {
        if (bytes.size() - at < kChunkHeader) {
            return false;
        }
        const std::uint32_t length = big_endian_32(bytes, at + 4);
        const std::size_t body = at + kChunkHeader;
        if (length > bytes.size() - body) {
            return false;
        }
        if (has_tag(bytes, at, "MTrk")) {
            // Only the body's last three bytes are compared; the events before them are not read
            // here.
            constexpr std::uint8_t end_of_track[] = {0xFF, 0x2F, 0x00};
            if (length < 3 || !std::equal(std::begin(end_of_track), std::end(end_of_track),
                                          bytes.begin() + body + length - 3)) {
                return false;
            }
            ++complete_tracks;
        }
        // Chunks with another tag are stepped over without counting towards the declared tracks.
        at = body + length;
    }
    return true;
}

}  // namespace gobix
