// The title march as the game plays it: the built Excelsor.mid through FluidSynth inside
// SDL_mixer, captured by SDL's disk driver, against the sound effects captured the same way; and
// the beep, the sound heard most, measured the same way.
// The driver is run faster than real time (SDL_DISKAUDIODELAY), which changes nothing in what
// is mixed, only how soon.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/sound/sound_player.h"
#include "tests/sound/test_audio.h"

namespace gobix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSounds = GOBIX_BUILT_SOUNDS;
constexpr double kFullScale = 32768.0;

struct Level {
    double peak_db = 0;
    long full_scale_samples = 0;
    double rms_db = 0;  // over the sounding part: first to last sample above -40 dBFS
    double seconds = 0;
};

double to_db(double value) {
    return 20.0 * std::log10(value / kFullScale);
}

Level level_of(const std::vector<std::int16_t>& samples) {
    const double threshold = kFullScale * std::pow(10.0, -40.0 / 20.0);
    long first = -1;
    long last = -1;
    int peak = 0;
    Level level;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int magnitude = std::abs(int{samples[i]});
        peak = std::max(peak, magnitude);
        level.full_scale_samples += magnitude >= 32767;
        if (magnitude > threshold) {
            first = first < 0 ? static_cast<long>(i) : first;
            last = static_cast<long>(i);
        }
    }
    double sum = 0;
    for (long i = first; i >= 0 && i <= last; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    const long count = last - first + 1;
    level.peak_db = to_db(peak);
    level.rms_db = first < 0 ? -INFINITY : to_db(std::sqrt(sum / count));
    level.seconds = count / 2.0 / 44100.0;
    return level;
}

// Has a player of its own play a sound to its end (`play` returns once it has been mixed) and
// returns what was heard.
std::vector<std::int16_t> capture(const std::function<void(SoundPlayer&, const fs::path&)>& play) {
    test::TempDir output_dir("gobix-march-");
    const fs::path device_output = output_dir.path() / "device.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 0);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    ::setenv("SDL_DISKAUDIOFILE", device_output.c_str(), 1);
    {
        SoundPlayer player;
        play(player, device_output);
    }  // closing the player flushes the disk driver's file
    return test::read_raw_s16(device_output);
}

// One built file, played as the windows send it, from the build folder.
std::vector<std::int16_t> capture(const std::string& name) {
    return capture([&](SoundPlayer& player, const fs::path&) {
        const std::string file = kSounds.string() + "\\" + name;
        EXPECT_EQ(player.execute("play " + file + " "), 0) << name;
        while (player.is_playing(file)) {
            std::this_thread::sleep_for(1ms);
        }
    });
}

// The beep, and the 60 ms it lasts: done once the driver has written a quarter of a second.
std::vector<std::int16_t> capture_beep() {
    return capture([](SoundPlayer& player, const fs::path& device_output) {
        player.beep();
        constexpr std::uintmax_t quarter_second = std::uintmax_t{44100} / 4 * 4;  // bytes
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        std::error_code error;
        while (fs::file_size(device_output, error) < quarter_second &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(1ms);
        }
    });
}

void print(const char* name, const Level& level) {
    std::printf(
        "[ measured ] %-13s peak %6.2f dBFS, %ld samples at full scale, RMS %6.2f dBFS "
        "over %.2f s\n",
        name, level.peak_db, level.full_scale_samples, level.rms_db, level.seconds);
}

// The five sound effects' mean RMS over their sounding parts, in dBFS, measured once.
double effects_rms_db() {
    static const double mean = [] {
        double sum = 0;
        const char* effects[] = {"bloop.wav", "short34.wav", "short11.wav", "silly.wav",
                                 "Halleluj.wav"};
        for (const char* effect : effects) {
            const Level level = level_of(capture(effect));
            print(effect, level);
            sum += level.rms_db / std::size(effects);
        }
        return sum;
    }();
    return mean;
}

// The largest sample in the first and last `ms` of the sounding part, in dB below the peak.
double ends_below_peak_db(const std::vector<std::int16_t>& samples, double ms) {
    const double threshold = kFullScale * std::pow(10.0, -60.0 / 20.0);
    std::size_t first = samples.size();
    std::size_t last = 0;
    int peak = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int magnitude = std::abs(int{samples[i]});
        peak = std::max(peak, magnitude);
        if (magnitude > threshold) {
            first = std::min(first, i);
            last = i;
        }
    }
    const auto span = static_cast<std::size_t>(ms / 1000.0 * 44100.0 * 2);
    int ends = 0;
    for (std::size_t i = 0; i < span && first + i <= last; ++i) {
        ends =
            std::max({ends, std::abs(int{samples[first + i]}), std::abs(int{samples[last - i]})});
    }
    return 20.0 * std::log10(double(peak) / std::max(ends, 1));
}

TEST(MarchLevel, PlaysUnclippedAndAsLoudAsTheEffects) {
    const double effects_rms_db = gobix::effects_rms_db();
    const Level march = level_of(capture("Excelsor.mid"));
    print("Excelsor.mid", march);
    std::printf("[ measured ] effects' mean RMS %.2f dBFS, the march %+.2f dB from it\n",
                effects_rms_db, march.rms_db - effects_rms_db);

    EXPECT_GT(march.seconds, 50.0) << "the whole march was heard";
    EXPECT_LE(march.peak_db, -1.0);
    EXPECT_EQ(march.full_scale_samples, 0);
    EXPECT_NEAR(march.rms_db, effects_rms_db, 3.0);
}

// The beep comes every 0.4 s while the gobix eats: no louder than the effects, and no click, its
// first and last millisecond far below its peak.
TEST(MarchLevel, TheBeepIsAsLoudAsTheEffectsAndStartsAndEndsSoftly) {
    const double effects_rms_db = gobix::effects_rms_db();
    const auto samples = capture_beep();
    const Level beep = level_of(samples);
    print("the beep", beep);
    const double ends_db = ends_below_peak_db(samples, 1.0);
    std::printf(
        "[ measured ] the beep %+.2f dB from the effects' mean RMS %.2f dBFS; its first "
        "and last ms %.1f dB below its peak\n",
        beep.rms_db - effects_rms_db, effects_rms_db, ends_db);

    EXPECT_NEAR(beep.rms_db, effects_rms_db, 2.0);
    EXPECT_LE(beep.peak_db, -1.0);
    EXPECT_NEAR(beep.seconds, 0.060, 0.005);
    EXPECT_GE(ends_db, 12.0);
}

}  // namespace
}  // namespace gobix
