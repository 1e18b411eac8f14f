// The real game window on SDL's disk audio driver, with the sounds of the build's gobixone/.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "heads/heads.h"
#include "shell/form1.h"
#include "shell/sound_output.h"

namespace gobix::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The length of a WAV file's sound, from its header.
double wav_seconds(const char* path) {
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

// The loudest sample the disk driver has written so far, from byte `from` on.
int disk_peak(std::size_t from) {
    std::ifstream in(std::getenv("SDL_DISKAUDIOFILE"), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    int peak = 0;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

TEST(GameSound, ALevelStartSoundsAndACaptureWaitsForTheCaptureTune) {
    const std::string output = std::filesystem::temp_directory_path() /
                               ("gobix-disk-audio-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove(path); }
    } remove{output};

    Form1 window(0, speaker());  // its load starts the level's sound
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_GT(disk_peak(0), 3000) << "the level start is silent";

    window.jeu().vies = 2;  // a capture with lives left
    const auto start = Clock::now();
    initialise_2(window.jeu());
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    const double silly = wav_seconds("gobixone/silly.wav");
    EXPECT_GT(silly, 1.0);
    EXPECT_GE(waited, silly - 0.02);
    EXPECT_LT(waited, silly + 0.5);
}

}  // namespace
}  // namespace gobix::testing
