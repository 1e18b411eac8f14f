// The table of hostile files and format edges through the player on SDL's disk driver: a refused
// file fails at once with one line and never reaches a decoder; an accepted one decodes to the
// length the checks (and so the headless runner) predict; no wait outlasts the longest wait.
// Run it in the sanitizer build too: before the checks, the 1 Hz files overran the heap here.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/sound/sound_player.h"
#include "sound_files/sound_check.h"
#include "tests/sound/hostile_sounds.h"

namespace gobix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

template <typename F>
double milliseconds_taken(F&& action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class HostileFiles : public ::testing::Test {
  protected:
    test::TempDir game_dir{"gobix hostile "};
    test::TempDir output_dir{"gobix-hostile-audio-"};
    std::vector<std::string> reported;
    std::unique_ptr<SoundPlayer> player;

    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 0);
        ::setenv("SDL_DISKAUDIOFILE", (output_dir.path() / "device.raw").c_str(), 1);
        fs::create_directory(game_dir.path() / "gobixone");
        open_player(60s);
    }

    void open_player(std::chrono::milliseconds longest_wait) {
        player.reset();
        SoundPlayerOptions options;
        options.longest_wait = longest_wait;
        options.report = [this](const std::string& line) { reported.push_back(line); };
        player = std::make_unique<SoundPlayer>(std::move(options));
        player->beep();  // opens the device
    }

    fs::path put(const test::SoundCase& sound) {
        fs::path file = game_dir.path() / "gobixone" / (sound.name + ".wav");
        test::write_file(file, sound.bytes);
        return file;
    }

    std::string command(const std::string& verb, const std::string& name,
                        const std::string& tail = " ") const {
        return verb + " " + game_dir.path().string() + "\\gobixone\\" + name + tail;
    }
};

TEST_F(HostileFiles, EachRefusedFileFailsAtOnceWithOneLineNamingIt) {
    for (const test::SoundCase& sound : test::refused_sounds()) {
        put(sound);
        reported.clear();
        for (const char* tail : {" wait", " ", " wait"}) {
            int result = 0;
            const double ms = milliseconds_taken(
                [&] { result = player->execute(command("play", sound.name + ".wav", tail)); });
            EXPECT_EQ(result, kSoundBadFile) << sound.name;
            // Refusing reads only the header; decoding such a file took seconds. A tenth of a
            // second is what AddressSanitizer's build on a busy machine may take to refuse.
            EXPECT_LT(ms, 500.0) << sound.name;
        }
        ASSERT_EQ(reported.size(), 1u) << sound.name;
        EXPECT_EQ(reported[0].rfind("gobix: sound: ", 0), 0u) << reported[0];
        EXPECT_NE(reported[0].find(sound.name + ".wav is not a"), std::string::npos) << reported[0];
        std::printf("[ stderr   ] %s\n", reported[0].c_str());
    }
}

// The length is the one the player plays, to the frame: the decoder is asked, with settings in
// the environment that would make it read the files otherwise.
TEST_F(HostileFiles, TheDecoderAgreesWithTheChecksOnEveryAcceptedEdge) {
    const std::pair<const char*, const char*> misleading[] = {
        {"SDL_WAVE_FACT_CHUNK", "truncate"},
        {"SDL_WAVE_TRUNCATION", "dropframe"},
        {"SDL_WAVE_RIFF_CHUNK_SIZE", "force"},
        {"SDL_AUDIO_RESAMPLING_MODE", "best"}};
    for (const auto& [name, value] : misleading) {
        ::setenv(name, value, 1);
    }
    open_player(60s);
    for (const test::SoundCase& sound : test::accepted_edges()) {
        const fs::path file = put(sound);
        const SoundCheck check = check_sound(sound.bytes);
        // What the mixer holds once the player's decoder has converted the file. A beep keeps
        // the mixer open: the player lets the device go after a second with nothing to play.
        player->beep();
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        ASSERT_NE(chunk, nullptr) << sound.name << ": " << Mix_GetError();
        const Uint32 frames = chunk->alen / 4;  // 16-bit stereo
        Mix_FreeChunk(chunk);
        std::printf("[ decoded  ] %s: %u frames, %ld ms expected\n", sound.name.c_str(), frames,
                    static_cast<long>(sound.milliseconds));
        EXPECT_EQ(frames, check.wave.mixer_frames()) << sound.name;
        EXPECT_EQ(std::int64_t{frames} * 1000 / 44100, sound.milliseconds) << sound.name;
        if (sound.milliseconds <= 1000) {
            int result = -1;
            const double waited = milliseconds_taken(
                [&] { result = player->execute(command("play", sound.name + ".wav", " wait")); });
            EXPECT_EQ(result, 0) << sound.name;
            EXPECT_GE(waited, static_cast<double>(sound.milliseconds) - 30) << sound.name;
            EXPECT_LT(waited, static_cast<double>(sound.milliseconds) + 1000) << sound.name;
        }
    }
    for (const auto& [name, value] : misleading) {
        ::unsetenv(name);
    }
    EXPECT_TRUE(reported.empty()) << reported.front();
}

// The longest wait is shortened here so that the test takes seconds, not minutes; the real
// game's 60 s are measured by the fault tests under Xvfb.
TEST_F(HostileFiles, AWaitEndsAtTheLongestWaitAndCutsItsSoundOff) {
    open_player(1s);
    const test::SoundCase sounds[] = {{"three_seconds", test::sine_wav(3.0)},
                                      {"endless_midi", test::endless_midi()}};
    for (const test::SoundCase& sound : sounds) {
        const fs::path file = put(sound);
        // Decoded (and the sound font loaded) first, so that only the wait is timed.
        ASSERT_EQ(player->execute(command("play", sound.name + ".wav")), 0);
        ASSERT_EQ(player->execute(command("stop", sound.name + ".wav")), 0);
        int result = -1;
        const double ms = milliseconds_taken(
            [&] { result = player->execute(command("play", sound.name + ".wav", " wait")); });
        std::printf("[ measured ] wait on %s: %.0f ms\n", sound.name.c_str(), ms);
        EXPECT_EQ(result, 0) << sound.name;
        EXPECT_GE(ms, 990.0) << sound.name;
        EXPECT_LT(ms, 2000.0) << sound.name << " held on past the longest wait";
        EXPECT_FALSE(player->is_playing(file.string())) << sound.name << " was not cut off";
    }
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[0].find("three_seconds.wav plays longer than a wait may last (1 s)"),
              std::string::npos)
        << reported[0];
}

}  // namespace
}  // namespace gobix
