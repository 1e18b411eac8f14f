// SDL's disk audio driver as the tests hear the real player through it: one capture file for the
// whole run (the program's player keeps its device from one test to the next, and with it the
// file it writes to), its size and its loudest sample, and a WAV file's length from its header.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gobix::testing {

// The length of a WAV file's sound, from its header.
inline double wav_seconds(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
        }
        return v;
    };
    std::uint32_t byte_rate = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4) + (u32(at + 4) & 1)) {
        const std::string id(&bytes[at], 4);
        if (id == "fmt ") {
            byte_rate = u32(at + 8 + 8);
        } else if (id == "data") {
            return static_cast<double>(u32(at + 4)) / byte_rate;
        }
    }
    return 0;
}

// Chooses the disk driver, writing to a file of this process's own, before the player opens.
inline const std::string& disk_output() {
    static const struct Output {
        std::string path = std::filesystem::temp_directory_path() /
                           ("gobix-disk-audio-" + std::to_string(::getpid()) + ".raw");
        Output() {
            ::setenv("SDL_AUDIODRIVER", "disk", 1);
            ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        }
        ~Output() { std::filesystem::remove(path); }
    } output;
    return output.path;
}

inline std::size_t disk_bytes() {
    std::error_code error;
    const auto size = std::filesystem::file_size(disk_output(), error);
    return error ? 0 : static_cast<std::size_t>(size);
}

// The loudest sample the disk driver has written so far, from byte `from` on.
inline int disk_peak(std::size_t from) {
    std::ifstream in(disk_output(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    int peak = 0;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

}  // namespace gobix::testing
