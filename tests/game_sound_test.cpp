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
#include "shell/sound/sound_player.h"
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

// One capture file for the whole run: the program's player keeps its device from one test to
// the next, and with it the file it writes to.
const std::string& disk_output() {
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

std::size_t disk_bytes() {
    std::error_code error;
    const auto size = std::filesystem::file_size(disk_output(), error);
    return error ? 0 : static_cast<std::size_t>(size);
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
    disk_output();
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

// Closed from the window manager rather than with Escape, the game window leaves the title window
// silent: the level's start sound (1.6 s) does not play on over it.
TEST(GameSound, ClosingTheGameWindowStopsItsSounds) {
    disk_output();
    std::error_code error;
    const std::string jingle =
        std::filesystem::current_path(error).string() + "\\gobixone\\short34.wav";
    Form1 window(0, speaker());  // its load starts the level's sound
    window.show();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(sound_player().is_playing(jingle));

    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(sound_player().is_playing(jingle));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the fade, and stdio's buffer
    const std::size_t after_the_fade = disk_bytes();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(disk_bytes(), after_the_fade) << "the device still plays, silence";
    EXPECT_EQ(disk_peak(after_the_fade), 0);
}

}  // namespace
}  // namespace gobix::testing
