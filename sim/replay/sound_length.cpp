/*
 * Works out how long a sound command blocks the game, in milliseconds. waited_file takes the file
 * name out of a command ending in the word "wait", and SoundLengths looks that name up in its
 * folder. wav_length does the reading by walking the file's chunks until it has both the byte rate
 * and the data size.
 */
#include "sim/replay/sound_length.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace gobix::replay {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && is_space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::uint32_t little_endian(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 does
    // not fit a signed int.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24);
}

}  // namespace

std::optional<std::string> waited_file(std::string_view command) {
    std::string_view rest = trim_right(command);
    constexpr std::string_view kWait = "wait";
    if (!rest.ends_with(kWait)) {
        return std::nullopt;
    }
    rest.remove_suffix(kWait.size());
    if (!rest.empty() && !is_space(rest.back())) {
        return std::nullopt;  // a longer word that merely ends in "wait"
    }
    rest = trim_right(rest);
    // The path is the last component, whichever of the two separators it uses.
    const std::size_t slash = rest.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    if (name.empty()) {
        return std::nullopt;
    }
    return std::string(name);
}

Millis wav_length(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, 12> riff{};
    if (!in.read(riff.data(), riff.size()) || std::string_view(riff.data(), 4) != "RIFF" ||
        std::string_view(riff.data() + 8, 4) != "WAVE") {
        return 0;
    }
    std::optional<std::uint32_t> byte_rate, data_bytes;
    std::array<char, 8> header{};
    // The two chunks may come in either order, with others between them. The loop ends as soon as
    // both values are known.
    while (!(byte_rate && data_bytes) && in.read(header.data(), header.size())) {
        const std::string_view id(header.data(), 4);
        const std::uint32_t size = little_endian(header.data() + 4);
        std::streamoff skip = size + (size & 1);  // chunks are padded to an even length
        if (id == "fmt ") {
            std::array<char, 12> format{};
            if (size < format.size() || !in.read(format.data(), format.size())) {
                return 0;
            }
            byte_rate = little_endian(format.data() + 8);
            // `skip` covers the whole chunk body, so the 12 bytes just read come off it.
            skip -= static_cast<std::streamoff>(format.size());
        } else if (id == "data") {
            data_bytes = size;
        }
        if (!(byte_rate && data_bytes) && !in.seekg(skip, std::ios::cur)) {
            return 0;
        }
    }
    if (!byte_rate || !data_bytes || *byte_rate == 0) {
        return 0;
    }
    // The product needs 64 bits, as it outgrows 32 from about 4.3 million data bytes. For example,
    // 88200 bytes at 44100 bytes a second give 2000 ms.
    return static_cast<Millis>(std::uint64_t{*data_bytes} * 1000 / *byte_rate);
}

Millis SoundLengths::of(const std::string& file_name) {
    auto [it, added] = known_.try_emplace(file_name, 0);
    // A file that gave 0 is remembered too and is not tried again.
    if (added) {
        it->second = wav_length(folder_ / file_name);
    }
    return it->second;
}

}  // namespace gobix::replay
