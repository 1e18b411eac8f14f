// The player on SDL's disk audio driver, which runs in real time and writes what it plays to
// SDL_DISKAUDIOFILE as raw 16-bit stereo samples at 44.1 kHz.
#include "shell/sound/sound_player.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "sound_files/sound_check.h"
#include "tests/sound/hostile_sounds.h"
#include "tests/sound/test_audio.h"

namespace gobix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::arpeggio_midi;
using test::sine_wav;
using test::write_file;

constexpr int kFramesPerSecond = 44100;

template <typename F>
double milliseconds_taken(F&& action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void measured(const char* what, double ms) {
    std::printf("[ measured ] %s: %.1f ms\n", what, ms);
}

class SoundPlayerTest : public ::testing::Test {
  protected:
    // The game's current directory, spaces and a non-ASCII letter included.
    test::TempDir game_dir{"gobix sound \xC3\xA9 "};
    test::TempDir output_dir{"gobix-disk-audio-"};
    fs::path device_output = output_dir.path() / "device.raw";
    std::vector<std::string> reported;
    std::unique_ptr<SoundPlayer> player;

    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 0);
        ::setenv("SDL_DISKAUDIOFILE", device_output.c_str(), 1);
        fs::create_directory(game_dir.path() / "gobixone");
        open_player();
    }

    void open_player(std::string sound_font = "/usr/share/sounds/sf2/default-GM.sf2") {
        SoundPlayerOptions options;
        options.sound_font = std::move(sound_font);
        options.report = [this](const std::string& line) { reported.push_back(line); };
        player = std::make_unique<SoundPlayer>(std::move(options));
    }

    // The device opens with the first sound: a beep opens it before a measurement begins.
    void open_device() { player->beep(); }

    // Closing the device makes SDL flush and close its output file.
    int peak_after_closing() {
        player.reset();
        return test::peak_of_raw_s16(device_output);
    }

    fs::path sound_file(const std::string& name) const {
        return game_dir.path() / "gobixone" / name;
    }

    // The command as the game builds it: D + "\gobixone\" + name, then the tail.
    std::string command(const std::string& verb, const std::string& name,
                        const std::string& tail = " ") const {
        return verb + " " + game_dir.path().string() + "\\gobixone\\" + name + tail;
    }

    bool playing(const std::string& name) { return player->is_playing(sound_file(name).string()); }

    // The left channel of everything the device played, once the player is closed.
    std::vector<std::int16_t> heard_after_closing() {
        player.reset();
        const auto stereo = test::read_raw_s16(device_output);
        std::vector<std::int16_t> left;
        for (std::size_t i = 0; i < stereo.size(); i += 2) {
            left.push_back(stereo[i]);
        }
        return left;
    }
};

int peak_between(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(int{samples[i]}));
    }
    return peak;
}

// Whether SDL's audio thread runs in this process.
bool audio_thread_runs() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST_F(SoundPlayerTest, PlayReturnsAtOnceWhileTheSoundGoesOn) {
    write_file(sound_file("long.wav"), sine_wav(2.0));
    write_file(sound_file("bloop.wav"), sine_wav(2.0, 660));

    // The first command also opens the device.
    const double first =
        milliseconds_taken([&] { EXPECT_EQ(player->execute(command("play", "long.wav")), 0); });
    const double second =
        milliseconds_taken([&] { EXPECT_EQ(player->execute(command("play", "bloop.wav")), 0); });
    measured("first play, opening the device", first);
    measured("play of a second file", second);
    EXPECT_LT(first, 250.0);
    EXPECT_LT(second, 100.0);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(playing("long.wav"));
    EXPECT_TRUE(playing("bloop.wav")) << "two sounds overlap on their own channels";
    EXPECT_TRUE(reported.empty());
}

TEST_F(SoundPlayerTest, PlayAndWaitReturnsWhenTheSoundHasEnded) {
    write_file(sound_file("short11.wav"), sine_wav(0.300));
    open_device();

    for (int round = 0; round < 2; ++round) {  // decoded, then from the cache
        int result = -1;
        const double ms = milliseconds_taken(
            [&] { result = player->execute(command("play", "short11.wav", " wait")); });
        measured(round == 0 ? "wait on a 300 ms sound, first" : "wait on a 300 ms sound, cached",
                 ms);
        EXPECT_EQ(result, 0);
        EXPECT_GE(ms, 290.0);
        EXPECT_LT(ms, 1500.0);
        EXPECT_FALSE(playing("short11.wav"));
    }
}

TEST_F(SoundPlayerTest, StopCutsTheSoundShort) {
    write_file(sound_file("short34.wav"), sine_wav(3.0));
    ASSERT_EQ(player->execute(command("play", "short34.wav")), 0);
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(playing("short34.wav"));

    const double ms = milliseconds_taken(
        [&] { EXPECT_EQ(player->execute(command("stop", "short34.wav", "")), 0); });
    measured("stop", ms);
    EXPECT_FALSE(playing("short34.wav"));
    EXPECT_LT(ms, 100.0);
}

// A sound of one constant level shows the end of its stop plainly: a step would fall from the
// level to silence between two samples.
TEST_F(SoundPlayerTest, StopEndsTheSoundOnAShortFade) {
    constexpr std::int16_t kLevel = 10000;
    write_file(sound_file("short34.wav"), test::constant_wav(1.0, kLevel));
    ASSERT_EQ(player->execute(command("play", "short34.wav")), 0);
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(player->execute(command("stop", "short34.wav", "")), 0);
    std::this_thread::sleep_for(200ms);

    const auto heard = heard_after_closing();
    // The sound's level 100 ms in, which resampling has left a little off kLevel.
    std::size_t start = 0;
    while (start < heard.size() && heard[start] == 0) {
        ++start;
    }
    ASSERT_LT(start + 4410, heard.size());
    const int level = heard[start + 4410];
    ASSERT_NEAR(level, kLevel, kLevel * 0.1);
    std::size_t full = 0;  // the last sample at that level
    for (std::size_t i = 0; i < heard.size(); ++i) {
        full = std::abs(heard[i] - level) <= 2 ? i : full;
    }
    std::size_t silent = full;  // the first silent sample after it
    while (silent < heard.size() && heard[silent] != 0) {
        ++silent;
    }
    ASSERT_LT(silent, heard.size());
    const double fade_ms = 1000.0 * double(silent - full) / kFramesPerSecond;
    int largest_step = 0;
    for (std::size_t i = full + 1; i <= silent; ++i) {
        largest_step = std::max(largest_step, std::abs(heard[i] - heard[i - 1]));
    }
    measured("stop fades out over", fade_ms);
    std::printf("[ measured ] largest step between two samples of the fade: %d of %d\n",
                largest_step, level);
    EXPECT_GE(fade_ms, 2.0);
    EXPECT_LE(fade_ms, 10.0) << "gone within 10 ms";
    EXPECT_LE(largest_step, kLevel / 40);
    EXPECT_EQ(peak_between(heard, silent, heard.size()), 0) << "and silent after it";
}

// Float samples that are not numbers would come out at full scale, a loud square wave; the
// player makes them silent and clamps the others to full scale.
TEST_F(SoundPlayerTest, FloatSamplesThatAreNotNumbersAreSilent) {
    // 44.1 kHz stereo, so that no resampling spreads a sample over its neighbours.
    test::Bytes wav = test::wav_file({.tag = 3, .channels = 2, .rate = 44'100, .bits = 32}, 22'050);
    const WaveHeader header = check_sound(wav).wave;
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (std::size_t sample = 0; sample < std::size_t{2} * 22'050; sample += 2) {  // every left
        const auto bits = std::bit_cast<std::uint32_t>(odd[sample / 2 % 3]);
        for (int i = 0; i < 4; ++i) {
            wav[header.data_offset + 4 * sample + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
    }
    write_file(sound_file("short34.wav"), wav);
    ASSERT_EQ(player->execute(command("play", "short34.wav", " wait")), 0);

    const auto stereo = test::read_raw_s16((player.reset(), device_output));
    int left = 0;
    int right = 0;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        left = std::max(left, std::abs(int{stereo[i]}));
        right = std::max(right, std::abs(int{stereo[i + 1]}));
    }
    std::printf("[ measured ] peak of the left channel (NaN and infinities) %d, right (0.25) %d\n",
                left, right);
    EXPECT_EQ(left, 0) << "NaN and infinite samples are silent";
    EXPECT_NEAR(right, 8192, 10) << "the others play as they are";
}

// Standard error, whoever writes to it, into a file while it lives.
class CapturedStderr {
  public:
    explicit CapturedStderr(const fs::path& file) : file_(file), saved_(::dup(2)) {
        std::fflush(stderr);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedStderr() { restore(); }
    // The lines written, but SDL's notices that its disk driver is in use.
    std::vector<std::string> lines() {
        restore();
        std::ifstream in(file_);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("CRITICAL: ", 0) != 0) {
                out.push_back(line);
            }
        }
        return out;
    }

  private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
    }
    fs::path file_;
    int saved_;
};

// 300 notes on instruments the sound font lacks: FluidSynth warns once a note, on standard
// error unless it is told otherwise.
TEST_F(SoundPlayerTest, TheSynthesiserWritesAFewLinesAFileAtMost) {
    test::Bytes track;
    for (int i = 0; i < 300; ++i) {
        const auto channel = static_cast<std::uint8_t>(i % 16 == 9 ? 3 : i % 16);
        track.insert(track.end(),
                     {static_cast<std::uint8_t>(i == 0 ? 0 : 1),
                      static_cast<std::uint8_t>(0xB0 | channel), 0, 100, 0,
                      static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(i % 128),
                      0, static_cast<std::uint8_t>(0x90 | channel), 60, 80});
    }
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        track.insert(track.end(), {0x01, static_cast<std::uint8_t>(0xB0 | channel), 120, 0});
    }
    write_file(sound_file("Excelsor.mid"), test::midi_file(0, 960, {track}));
    player.reset();
    CapturedStderr captured(output_dir.path() / "stderr.txt");
    player = std::make_unique<SoundPlayer>();  // which reports on standard error
    open_device();
    for (int round = 0; round < 2; ++round) {  // played again, it says no more
        ASSERT_EQ(player->execute(command("play", "Excelsor.mid")), 0);
        std::this_thread::sleep_for(600ms);
        ASSERT_EQ(player->execute(command("stop", "Excelsor.mid")), 0);
    }
    player.reset();
    const auto lines = captured.lines();
    for (const std::string& line : lines) {
        std::printf("[ stderr   ] %s\n", line.c_str());
    }
    EXPECT_GE(lines.size(), 1u) << "the synthesiser's warnings are told";
    EXPECT_LE(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("gobixone/Excelsor.mid: FluidSynth"), std::string::npos) << line;
    }
}

// No call waits for the synthesiser for long while a tune at every bound plays (a file of three
// million notes at one tick held every call for 30 s).
TEST_F(SoundPlayerTest, ATuneAtEveryBoundHoldsNoCallUp) {
    const test::Bytes file = test::tune_at_every_bound();
    ASSERT_EQ(check_sound(file).problem, "");
    write_file(sound_file("Excelsor.mid"), file);
    ASSERT_EQ(player->execute(command("play", "Excelsor.mid")), 0);
    double worst = 0;
    const auto end = Clock::now() + 1500ms;
    while (Clock::now() < end) {
        worst = std::max(worst, milliseconds_taken([&] { playing("Excelsor.mid"); }));
        std::this_thread::sleep_for(1ms);
    }
    measured("longest call while a tune at every bound plays", worst);
    EXPECT_LT(worst, 500.0);
}

TEST_F(SoundPlayerTest, StopEndsTheMusicOnAShortFade) {
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(40));
    ASSERT_EQ(player->execute(command("play", "Excelsor.mid")), 0);
    std::this_thread::sleep_for(1000ms);
    ASSERT_EQ(player->execute(command("stop", "Excelsor.mid")), 0);
    std::this_thread::sleep_for(200ms);

    const auto heard = heard_after_closing();
    std::size_t end = heard.size();  // one past the last sound
    while (end > 0 && heard[end - 1] == 0) {
        --end;
    }
    constexpr std::size_t kFade = 220;            // 5 ms
    constexpr std::size_t kHalfMillisecond = 22;  // the fade's last tenth
    ASSERT_GT(end, kFade + 441);
    const int before = peak_between(heard, end - kFade - 441, end - kFade);  // 10 ms before it
    const int last = peak_between(heard, end - kHalfMillisecond, end);
    std::printf("[ measured ] music before its fade %d, in the fade's last 0.5 ms %d\n", before,
                last);
    EXPECT_GT(before, 1000) << "the music was playing";
    EXPECT_LT(last, before / 4) << "the music ends on a fade";
}

// The first sample from which the rest of `heard` is silent.
std::size_t end_of_sound(const std::vector<std::int16_t>& heard) {
    std::size_t end = heard.size();
    while (end > 0 && heard[end - 1] == 0) {
        --end;
    }
    return end;
}

// Closing the game window stops everything: the music and the WAVs, each on its fade.
TEST_F(SoundPlayerTest, StopAllEndsTheMusicAndEverySoundOnAFade) {
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(40));
    write_file(sound_file("Halleluj.wav"), test::constant_wav(3.0, 10'000));
    ASSERT_EQ(player->execute(command("play", "Excelsor.mid")), 0);
    ASSERT_EQ(player->execute(command("play", "Halleluj.wav")), 0);
    std::this_thread::sleep_for(700ms);
    player->stop_all();
    EXPECT_FALSE(playing("Excelsor.mid"));
    EXPECT_FALSE(playing("Halleluj.wav"));
    std::this_thread::sleep_for(300ms);

    const auto heard = heard_after_closing();
    const std::size_t end = end_of_sound(heard);
    constexpr std::size_t kFade = 220;  // 5 ms
    ASSERT_GT(end, kFade + 441);
    const int before = peak_between(heard, end - kFade - 441, end - kFade);
    const int last = peak_between(heard, end - 22, end);  // the fade's last half millisecond
    std::printf("[ measured ] before the fade %d, in its last 0.5 ms %d, silent %.0f ms early\n",
                before, last, 1000.0 * double(heard.size() - end) / kFramesPerSecond);
    EXPECT_GT(before, 5000) << "both were playing";
    EXPECT_LT(last, before / 4) << "they end on a fade";
    EXPECT_GT(heard.size() - end, 2205u) << "and everything fell silent then";
}

// The music's fade is made in the finished mix: a WAV playing on is not faded with it.
TEST_F(SoundPlayerTest, TheMusicsFadeLeavesAWavPlayingOn) {
    constexpr std::int16_t kLevel = 20'000;
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(40));
    write_file(sound_file("bloop.wav"), test::constant_wav(1.5, kLevel, 44'100));
    ASSERT_EQ(player->execute(command("play", "Excelsor.mid")), 0);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(player->execute(command("play", "bloop.wav")), 0);
    std::this_thread::sleep_for(400ms);
    ASSERT_EQ(player->execute(command("stop", "Excelsor.mid")), 0);
    std::this_thread::sleep_for(1300ms);

    const auto heard = heard_after_closing();
    const std::size_t end = end_of_sound(heard);  // the WAV's end
    const std::size_t start = end - 1.5 * kFramesPerSecond;
    int lowest = kLevel;
    for (std::size_t i = start + 441; i + 441 < end; ++i) {
        lowest = std::min(lowest, int{heard[i]});
    }
    std::printf("[ measured ] lowest sample of the WAV while the music faded: %d of %d\n", lowest,
                kLevel);
    EXPECT_GT(lowest, kLevel / 2);
}

// A music started just after another was stopped plays: the old one's fade does not end it.
TEST_F(SoundPlayerTest, AMusicStartedRightAfterAStopPlays) {
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(40));
    write_file(sound_file("march.mid"), arpeggio_midi(40, 1));
    ASSERT_EQ(player->execute(command("play", "march.mid")), 0);  // loaded before it counts
    ASSERT_EQ(player->execute(command("stop", "march.mid")), 0);
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_EQ(player->execute(command("play", "Excelsor.mid")), 0);
        std::this_thread::sleep_for(300ms);
        ASSERT_EQ(player->execute(command("stop", "Excelsor.mid")), 0);
        ASSERT_EQ(player->execute(command("play", "march.mid")), 0);
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(playing("march.mid")) << "attempt " << attempt;
        ASSERT_EQ(player->execute(command("stop", "march.mid")), 0);
    }
}

TEST_F(SoundPlayerTest, StopOfASoundNotPlayingSucceeds) {
    write_file(sound_file("silly.wav"), sine_wav(0.05));
    EXPECT_EQ(player->execute(command("stop", "silly.wav")), 0) << "never played";
    ASSERT_EQ(player->execute(command("play", "silly.wav", " wait")), 0);
    EXPECT_EQ(player->execute(command("stop", "silly.wav")), 0) << "played to its end";
    EXPECT_EQ(player->execute(command("stop", "nowhere.wav")), 0) << "no such file";
    EXPECT_TRUE(reported.empty());
}

TEST_F(SoundPlayerTest, PlayingASoundAgainStartsItOver) {
    constexpr std::int16_t kLevel = 8000;
    write_file(sound_file("short34.wav"), test::constant_wav(0.400, kLevel));
    ASSERT_EQ(player->execute(command("play", "short34.wav")), 0);
    std::this_thread::sleep_for(200ms);
    // Restarted, it lasts its full 400 ms again rather than the 200 ms it had left...
    const double ms =
        milliseconds_taken([&] { player->execute(command("play", "short34.wav", " wait")); });
    measured("wait on a restarted 400 ms sound", ms);
    EXPECT_GE(ms, 390.0);
    // ...and the first playback ended there: two copies at once would add up to twice the level.
    EXPECT_LT(peak_after_closing(), kLevel * 3 / 2);
}

TEST_F(SoundPlayerTest, StopFromAnotherThreadEndsAWait) {
    write_file(sound_file("Halleluj.wav"), sine_wav(3.0));
    open_device();
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        player->execute(command("stop", "Halleluj.wav"));
    });
    const double ms =
        milliseconds_taken([&] { player->execute(command("play", "Halleluj.wav", " wait")); });
    stopper.join();
    measured("wait on a 3 s sound stopped after 200 ms", ms);
    EXPECT_GE(ms, 190.0);
    EXPECT_LT(ms, 1000.0);
}

// The mixer frees a channel as soon as it has mixed the sound's last buffer, which is still
// being heard then. A sound another thread starts on that channel at once must not end the wait.
TEST_F(SoundPlayerTest, AWaitEndsOnlyWithItsOwnSound) {
    write_file(sound_file("short11.wav"), sine_wav(0.100));
    write_file(sound_file("bloop.wav"), sine_wav(0.050, 660));
    open_device();
    // The race is won only some of the time, so it is run often.
    for (int attempt = 0; attempt < 20; ++attempt) {
        while (playing("bloop.wav")) {  // so that both sounds take the first channel
            std::this_thread::sleep_for(1ms);
        }
        std::atomic<bool> started{false};
        std::thread other([&] {
            while (!started) {
                std::this_thread::yield();
            }
            while (playing("short11.wav")) {
                std::this_thread::sleep_for(200us);
            }
            player->execute(command("play", "bloop.wav"));
        });
        const double ms = milliseconds_taken([&] {
            started = true;
            player->execute(command("play", "short11.wav", " wait"));
        });
        other.join();
        measured("wait on a 100 ms sound whose channel is taken at once", ms);
        EXPECT_GE(ms, 99.9);
        EXPECT_LT(ms, 1000.0);
    }
}

TEST_F(SoundPlayerTest, MoreSoundsThanChannelsStillPlayTheNewest) {
    constexpr int kSounds = 20;
    for (int i = 0; i < kSounds; ++i) {
        const auto name = "s" + std::to_string(i) + ".wav";
        write_file(sound_file(name), sine_wav(2.0, 200.0 + 20 * i));
        EXPECT_EQ(player->execute(command("play", name)), 0) << name;
    }
    EXPECT_TRUE(playing("s" + std::to_string(kSounds - 1) + ".wav"));
    EXPECT_FALSE(playing("s0.wav")) << "the oldest gave way";
}

// A directory name full of shell syntax is only ever a name.
TEST_F(SoundPlayerTest, ADirectoryNameRunsNothing) {
    const std::string odd = "a b ;'\"$(touch pwned)`touch pwned2`|& \n\xC3\xA9";
    const fs::path dir = game_dir.path() / odd;
    fs::create_directories(dir / "gobixone");
    write_file(dir / "gobixone" / "bloop.wav", sine_wav(0.05));
    const std::string text = "play " + dir.string() + "\\gobixone\\bloop.wav wait";

    EXPECT_EQ(player->execute(text), 0);
    for (const char* marker : {"pwned", "pwned2"}) {
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_FALSE(fs::exists(game_dir.path() / marker));
        EXPECT_FALSE(fs::exists(dir / marker));
    }
}

// Linux allows a backslash in a name: only the separators of the game's file part are its own.
TEST_F(SoundPlayerTest, ADirectoryNamedWithABackslashPlays) {
    const fs::path dir = game_dir.path() / "a\\b";
    fs::create_directories(dir / "gobixone");
    write_file(dir / "gobixone" / "bloop.wav", sine_wav(0.05));
    ASSERT_FALSE(fs::exists(game_dir.path() / "a" / "b" / "gobixone"));

    EXPECT_EQ(player->execute("play " + dir.string() + "\\gobixone\\bloop.wav wait"), 0);
    EXPECT_TRUE(reported.empty()) << reported.front();
    EXPECT_GT(peak_after_closing(), 1000);
}

// A command carried out on the player's own thread still comes before the next one: a march
// stopped at once never plays, and one asked for is playing by the time anyone asks.
TEST_F(SoundPlayerTest, ASoonCommandIsCarriedOutBeforeTheNextOne) {
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(8));
    player->execute_soon(command("play", "Excelsor.mid"));
    EXPECT_TRUE(playing("Excelsor.mid"));
    player->execute_soon(command("play", "Excelsor.mid"));
    EXPECT_EQ(player->execute(command("stop", "Excelsor.mid")), 0);
    EXPECT_FALSE(playing("Excelsor.mid"));
    std::this_thread::sleep_for(100ms);  // the stop's 5 ms fade, and more
    EXPECT_FALSE(playing("Excelsor.mid"));
    player->execute_soon("play nothing");  // a failure is told as usual
    player.reset();
    EXPECT_EQ(reported.size(), 1u);
}

// Nothing has played for a second: the device is let go, so SDL's audio thread no longer wakes
// to mix silence. The next sound opens it again and lasts as long as ever.
TEST_F(SoundPlayerTest, TheDeviceRestsWhileNothingPlays) {
    write_file(sound_file("Halleluj.wav"), sine_wav(1.5));
    write_file(sound_file("bloop.wav"), sine_wav(0.1));
    ASSERT_EQ(player->execute(command("play", "Halleluj.wav")), 0);
    std::this_thread::sleep_for(1300ms);
    EXPECT_TRUE(playing("Halleluj.wav"));
    EXPECT_TRUE(audio_thread_runs()) << "a long sound keeps the device";
    std::this_thread::sleep_for(2000ms);  // 0.2 s of sound left, then more than a second of rest
    EXPECT_FALSE(audio_thread_runs());

    int result = -1;
    const double ms = milliseconds_taken(
        [&] { result = player->execute(command("play", "bloop.wav", " wait")); });
    measured("wait on a 100 ms sound, the device opened again", ms);
    EXPECT_EQ(result, 0);
    EXPECT_GE(ms, 99.9);
    EXPECT_LT(ms, 1000.0);
    EXPECT_TRUE(reported.empty()) << reported.front();
    // And it rests again once that sound is over, a second after it.
    const auto deadline = Clock::now() + 5s;
    while (audio_thread_runs() && Clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(audio_thread_runs()) << "the device opened again never rests";
    EXPECT_GT(peak_after_closing(), 1000) << "the sound was heard";
}

// A MIDI file of two short piano notes with three seconds of silence between them, at 120
// beats a minute and 96 ticks a beat.
test::Bytes notes_with_a_rest_midi() {
    const test::Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us a beat
                               0x00, 0xC0, 0x00,                          // acoustic grand piano
                               0x00, 0x90, 60,   0x70,                    // C on
                               48,   0x80, 60,   0x40,        // off after a quarter of a second
                               0x84, 0x40, 0x90, 67,   0x70,  // G on 576 ticks (3 s) later
                               48,   0x80, 67,   0x40, 0x00, 0xFF, 0x2F, 0x00};
    test::Bytes out = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                       1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0};
    out.push_back(static_cast<std::uint8_t>(track.size()));
    for (const std::uint8_t byte : track) {
        out.push_back(byte);
    }
    return out;
}

// Waits, up to `deadline`, for the player to let the device go.
bool device_let_go_within(Clock::duration deadline) {
    const auto give_up = Clock::now() + deadline;
    while (audio_thread_runs() && Clock::now() < give_up) {
        std::this_thread::sleep_for(10ms);
    }
    return !audio_thread_runs();
}

// The synthesiser goes on "playing" a music for seconds after its last note while its voices
// die away far below hearing. The device rests a second after the last sound heard all the same:
// the disk driver writes in real time, so what it wrote after the last audible sample is how long
// the device stayed open after it.
TEST_F(SoundPlayerTest, TheDeviceRestsWithinASecondOfTheMusicsLastSoundHeard) {
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(4));  // one second of notes
    ASSERT_EQ(player->execute(command("play", "Excelsor.mid")), 0);
    ASSERT_TRUE(device_let_go_within(20s));
    const auto heard = heard_after_closing();
    std::size_t last_heard = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (std::abs(int{heard[i]}) >= 33) {  // -60 dBFS
            last_heard = i;
        }
    }
    const double heard_s = double(last_heard) / kFramesPerSecond;
    const double open_after_s = double(heard.size() - last_heard) / kFramesPerSecond;
    std::printf("[ measured ] last sound heard at %.2f s; the device open %.2f s after it\n",
                heard_s, open_after_s);
    EXPECT_GT(heard_s, 0.9) << "every note was heard";
    EXPECT_LT(open_after_s, 1.5);
}

// Until its last note a music keeps the device, however long it falls silent in between.
TEST_F(SoundPlayerTest, AMusicsSilentPassageKeepsTheDevice) {
    write_file(sound_file("Excelsor.mid"), notes_with_a_rest_midi());
    ASSERT_EQ(player->execute(command("play", "Excelsor.mid")), 0);
    ASSERT_TRUE(device_let_go_within(20s));
    const auto heard = heard_after_closing();
    const auto second_note = static_cast<std::size_t>(3.1 * kFramesPerSecond);
    EXPECT_GT(peak_between(heard, 0, second_note), 1000) << "the first note was heard";
    EXPECT_GT(peak_between(heard, second_note, heard.size()), 1000) << "the second note was heard";
}

struct BrokenFile {
    const char* name;
    std::string file;
    int expected;
};

void PrintTo(const BrokenFile& f, std::ostream* os) {
    *os << f.name;
}

class BrokenFileTest : public SoundPlayerTest, public ::testing::WithParamInterface<BrokenFile> {
  protected:
    void make_broken_files() {
        const auto wav = sine_wav(1.0);
        const auto midi = arpeggio_midi();
        write_file(sound_file("empty.wav"), {});
        write_file(sound_file("truncated.wav"), test::Bytes(wav.begin(), wav.begin() + 2000));
        write_file(sound_file("header-only.wav"), test::Bytes(wav.begin(), wav.begin() + 44));
        test::Bytes garbage(4000);
        for (std::size_t i = 0; i < garbage.size(); ++i) {
            garbage[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        }
        write_file(sound_file("garbage.wav"), garbage);
        auto bad_format = wav;
        bad_format[20] = 0x7F;  // an unknown sample encoding
        write_file(sound_file("bad-format.wav"), bad_format);
        write_file(sound_file("garbage.mid"), garbage);
        write_file(sound_file("truncated.mid"), test::Bytes(midi.begin(), midi.end() - 10));
        write_file(sound_file("format-3.mid"), arpeggio_midi(4, 3));
        fs::create_directory(sound_file("folder.wav"));
        ASSERT_EQ(::mkfifo(sound_file("fifo.wav").c_str(), 0600), 0);
    }
};

TEST_P(BrokenFileTest, FailsAtOnceAndSaysSoOnce) {
    make_broken_files();
    open_device();
    for (int attempt = 0; attempt < 3; ++attempt) {
        int result = 0;
        const double ms = milliseconds_taken(
            [&] { result = player->execute(command("play", GetParam().file, " wait")); });
        if (attempt == 0) {
            measured(GetParam().name, ms);
        }
        EXPECT_EQ(result, GetParam().expected);
        // The intact sounds last a second: a wait for one would take that long, while a busy
        // machine can take more than a tenth of it to refuse at once.
        EXPECT_LT(ms, 500.0);
    }
    ASSERT_EQ(reported.size(), 1u) << "one line for the file, however often it is asked for";
    EXPECT_EQ(reported[0].rfind("gobix: sound: ", 0), 0u) << reported[0];
    EXPECT_NE(reported[0].find(GetParam().file), std::string::npos) << reported[0];
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(BrokenFile{"missing", "missing.wav", kSoundUnreadableFile},
                      BrokenFile{"empty", "empty.wav", kSoundUnreadableFile},
                      BrokenFile{"folder", "folder.wav", kSoundUnreadableFile},
                      BrokenFile{"fifo", "fifo.wav", kSoundUnreadableFile},
                      BrokenFile{"truncated_wav", "truncated.wav", kSoundBadFile},
                      BrokenFile{"header_only_wav", "header-only.wav", kSoundBadFile},
                      BrokenFile{"garbage_wav", "garbage.wav", kSoundBadFile},
                      BrokenFile{"unknown_wav_encoding", "bad-format.wav", kSoundBadFile},
                      BrokenFile{"garbage_midi", "garbage.mid", kSoundBadFile},
                      BrokenFile{"truncated_midi", "truncated.mid", kSoundBadFile},
                      BrokenFile{"midi_format_3", "format-3.mid", kSoundBadFile}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundPlayerTest, BadCommandTextsFailAndAreToldOncePerCause) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(player->execute(""), kSoundBadCommand);
        EXPECT_EQ(player->execute("open /tmp/a.wav"), kSoundBadCommand);
        EXPECT_EQ(player->execute("play"), kSoundBadCommand);
    }
    EXPECT_EQ(reported.size(), 3u);
}

class MidiFormatTest : public SoundPlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(MidiFormatTest, MidiPlaysThroughTheSoundFont) {
    // Four notes of 250 ms, in one track (format 0) or in a tempo track and a notes track.
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(4, GetParam()));
    // The music goes on until the synthesiser's voices have died away: the piano's release
    // adds about three seconds to the last note.
    int result = -1;
    const double ms = milliseconds_taken(
        [&] { result = player->execute(command("play", "Excelsor.mid", " wait")); });
    measured("wait on a 1 s MIDI tune, sound font loading included", ms);
    EXPECT_EQ(result, 0);
    EXPECT_GE(ms, 950.0);
    EXPECT_LT(ms, 8000.0);
    EXPECT_TRUE(reported.empty()) << reported.front();
    EXPECT_GT(peak_after_closing(), 1000);
}

INSTANTIATE_TEST_SUITE_P(StandardFormats, MidiFormatTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "format_" + std::to_string(info.param); });

TEST_F(SoundPlayerTest, StopEndsTheMusic) {
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(40));
    ASSERT_EQ(player->execute(command("play", "Excelsor.mid")), 0);
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(playing("Excelsor.mid"));
    EXPECT_EQ(player->execute(command("stop", "Excelsor.mid")), 0);
    EXPECT_FALSE(playing("Excelsor.mid"));
}

// SDL_SOUNDFONTS, forced over the player's own font, names a FIFO that FluidSynth would wait on
// for good: the music is refused at once, with one line, as a missing font is.
TEST_F(SoundPlayerTest, AForcedSoundFontThatIsNoFileLeavesTheMusicSilentAtOnce) {
    const fs::path fifo = output_dir.path() / "font.sf2";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::setenv("SDL_FORCE_SOUNDFONTS", "1", 1);
    ::setenv("SDL_SOUNDFONTS", fifo.c_str(), 1);
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(4));
    int result = 0;
    const double ms =
        milliseconds_taken([&] { result = player->execute(command("play", "Excelsor.mid")); });
    ::unsetenv("SDL_FORCE_SOUNDFONTS");
    ::unsetenv("SDL_SOUNDFONTS");
    EXPECT_EQ(result, kSoundNoMusic);
    EXPECT_LT(ms, 1000.0);
    EXPECT_EQ(reported, std::vector<std::string>{"gobix: sound: no sound font at " + fifo.string() +
                                                 ", so the music is silent"});
}

TEST_F(SoundPlayerTest, WithoutTheSoundFontTheMusicIsSilentButWavsPlay) {
    open_player((output_dir.path() / "no-such-font.sf2").string());
    write_file(sound_file("Excelsor.mid"), arpeggio_midi(4));
    write_file(sound_file("bloop.wav"), sine_wav(0.1));

    int result = 0;
    const double ms =
        milliseconds_taken([&] { result = player->execute(command("play", "Excelsor.mid")); });
    measured("music without a sound font", ms);
    EXPECT_EQ(result, kSoundNoMusic);
    EXPECT_EQ(player->execute(command("play", "Excelsor.mid", " wait")), kSoundNoMusic);
    EXPECT_LT(ms, 100.0);
    EXPECT_EQ(reported.size(), 1u);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(peak_after_closing(), 0) << "nothing was heard";

    open_player((output_dir.path() / "no-such-font.sf2").string());
    EXPECT_EQ(player->execute(command("play", "bloop.wav", " wait")), 0);
    EXPECT_GT(peak_after_closing(), 1000);
}

TEST_F(SoundPlayerTest, BeepIsASixtyMillisecondTone) {
    player->beep();
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(peak_after_closing(), 5000);
    const auto span = test::sounding_span_of_raw_s16_stereo(device_output);
    const double ms = 1000.0 * double(span.last - span.first + 1) / kFramesPerSecond;
    measured("beep heard for", ms);
    EXPECT_NEAR(ms, 60.0, 3.0);
}

TEST_F(SoundPlayerTest, LeavesTheProcessSignalHandlersAlone) {
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &before), 0);
    open_device();
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

// SDL's disk driver opens its file with fopen, which waits for good on a FIFO nobody reads: the
// player takes only a regular file or a new file in a folder it may write, and otherwise every
// command fails at once with one line.
TEST_F(SoundPlayerTest, TheDiskDriversFileIsOneThatOpensAtOnce) {
    write_file(sound_file("short11.wav"), sine_wav(0.1));
    const fs::path fifo = output_dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = output_dir.path() / "folder";
    fs::create_directory(folder);
    const fs::path existing = output_dir.path() / "existing.raw";
    write_file(existing, {1, 2, 3});
    struct Case {
        fs::path file;
        bool taken;
    };
    const Case cases[] = {
        {fifo, false},
        {folder, false},
        {"/dev/null", false},
        {output_dir.path() / "none" / "device.raw", false},
        {output_dir.path() / "new.raw", true},
        {existing, true},
    };
    for (const Case& c : cases) {
        ::setenv("SDL_DISKAUDIOFILE", c.file.c_str(), 1);
        reported.clear();
        open_player();
        int result = -1;
        const double ms = milliseconds_taken(
            [&] { result = player->execute(command("play", "short11.wav", " wait")); });
        player.reset();
        if (c.taken) {
            EXPECT_EQ(result, kSoundOk) << c.file;
            EXPECT_TRUE(reported.empty()) << c.file;
            EXPECT_GT(test::peak_of_raw_s16(c.file), 1000) << c.file;
            continue;
        }
        EXPECT_EQ(result, kSoundNoDevice) << c.file;
        EXPECT_LT(ms, 1000.0) << c.file;
        ASSERT_EQ(reported.size(), 1u) << c.file;
        EXPECT_EQ(reported[0], "gobix: sound: SDL_DISKAUDIOFILE " + c.file.string() +
                                   " is neither a regular file nor a new file in a writable "
                                   "folder: the game plays on without sound");
    }
}

// A command's thread that hangs (here in the reporter, as it would in a library that waits for
// good) holds no later call up for longer than the longest it may take; from then on the player
// is silent, every call returns at once, and it is said in one line.
TEST_F(SoundPlayerTest, ACommandThreadThatHangsIsGivenUp) {
    std::mutex mutex;
    std::condition_variable changed;
    bool hanging = false;
    bool released = false;
    bool returned = false;
    SoundPlayerOptions options;
    options.longest_soon = 1s;
    options.report = [&](const std::string& line) {
        std::unique_lock lock(mutex);
        reported.push_back(line);
        if (line.find("did not start") != std::string::npos) {
            return;
        }
        hanging = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        returned = true;
        changed.notify_all();
    };
    player = std::make_unique<SoundPlayer>(std::move(options));
    write_file(sound_file("short11.wav"), sine_wav(0.1));
    const auto sent = Clock::now();
    player->execute_soon(command("play", "missing.wav"));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return hanging; }));
    }
    EXPECT_EQ(player->execute(command("play", "short11.wav")), kSoundNoDevice);
    const auto given_up_after = Clock::now() - sent;
    measured("a hanging command given up after",
             std::chrono::duration<double, std::milli>(given_up_after).count());
    EXPECT_GE(given_up_after, 1s);
    EXPECT_LT(given_up_after, 3s);
    const double later = milliseconds_taken([&] {
        EXPECT_EQ(player->execute(command("stop", "short11.wav")), kSoundNoDevice);
        player->beep();
        player->stop_all();
        EXPECT_FALSE(playing("short11.wav"));
        player->execute_soon(command("play", "short11.wav"));
        player.reset();
    });
    EXPECT_LT(later, 500.0);
    std::unique_lock lock(mutex);
    released = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return returned; }));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1],
              "gobix: sound: the sound did not start within 1 s: the game plays on "
              "without sound");
}

// Without a device every command fails at once, and the cause is told once for the whole run.
class NoAudioDeviceTest : public SoundPlayerTest {
  protected:
    void SetUp() override {
        const char* driver = ::getenv("SDL_AUDIODRIVER");
        saved_driver = driver ? driver : "";
        ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        SoundPlayerTest::SetUp();
    }
    void TearDown() override {
        player.reset();
        ::setenv("SDL_AUDIODRIVER", saved_driver.c_str(), 1);
    }
    std::string saved_driver;
};

TEST_F(NoAudioDeviceTest, EveryCommandFailsAtOnceWithOneLine) {
    write_file(sound_file("short11.wav"), sine_wav(0.5));
    for (int attempt = 0; attempt < 3; ++attempt) {
        int result = 0;
        const double ms = milliseconds_taken(
            [&] { result = player->execute(command("play", "short11.wav", " wait")); });
        if (attempt == 0) {
            measured("play and wait without a device", ms);
        }
        EXPECT_EQ(result, kSoundNoDevice);
        EXPECT_LT(ms, 100.0);
        EXPECT_EQ(player->execute(command("stop", "short11.wav", "")), kSoundNoDevice);
        player->beep();
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("no audio device"), std::string::npos) << reported[0];
}

}  // namespace
}  // namespace gobix
