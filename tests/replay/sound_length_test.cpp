#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "playback/sound_length.h"
#include "replay_run.h"
#include "tests/sound/hostile_sounds.h"

namespace gobix::replay {
namespace {

using testing::write_wav;

// What the runner waits for is what the desktop's player waits for, read by the same parser: a
// "wait" of any case as the last word of a play, nothing for a stop.
TEST(WaitedFile, IsTheFileOfAPlayThatWaitsAsThePlayerReadsIt) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"play /home/a b\\gobixone\\short11.wav wait", "short11.wav"},
        {"play C:\\jeux\\gobixone\\silly.wav wait ", "silly.wav"},
        {"play /x\\gobixone\\Halleluj.wav WAIT", "Halleluj.wav"},
        {"PLAY /x\\gobixone\\Halleluj.wav Wait", "Halleluj.wav"},
        {"play /x/gobixone/Halleluj.wav\twait", std::nullopt},  // one word, no flag
        {"play /x\\gobixone\\bloop.wav ", std::nullopt},
        {"stop /x\\gobixone\\short34.wav", std::nullopt},
        {"stop /x\\gobixone\\short34.wav wait", std::nullopt},  // a stop holds nothing up
        {"play /x\\gobixone\\await", std::nullopt},
        {"play wait", std::nullopt},
        {"wait", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, file] : cases) {
        EXPECT_EQ(playback::waited_file(text), file) << text;
    }
}

class WavLength : public ::testing::Test {
  protected:
    testing::SoundFolder sounds;
    const std::filesystem::path& folder = sounds.path;

    playback::Millis length_of(const gobix::test::Bytes& bytes) {
        gobix::test::write_file(folder / "x.wav", bytes);
        return playback::waited_length(folder / "x.wav");
    }
};

TEST_F(WavLength, IsTheSampleFramesOverTheSampleRateRoundedDown) {
    write_wav(folder / "a.wav", 8000, 8000 * 2 + 7);
    EXPECT_EQ(playback::waited_length(folder / "a.wav"), 2000);
    write_wav(folder / "b.wav", 8000, 7);  // odd data, shorter than a millisecond
    EXPECT_EQ(playback::waited_length(folder / "b.wav"), 0);
    EXPECT_EQ(length_of(gobix::test::wav_file({.channels = 2, .rate = 22050}, 22050 * 3 / 2)),
              1500);
}

// The length is the one the player plays: the byte rate field is not believed (the player
// plays this file for 19 ms, not 400 s), and what the player refuses does not wait at all.
TEST_F(WavLength, IsTheLengthThePlayerPlays) {
    for (const gobix::test::SoundCase& sound : gobix::test::accepted_edges()) {
        EXPECT_EQ(length_of(sound.bytes), sound.milliseconds) << sound.name;
    }
    for (const gobix::test::SoundCase& sound : gobix::test::refused_sounds()) {
        EXPECT_EQ(length_of(sound.bytes), 0) << sound.name;
    }
    EXPECT_EQ(length_of(gobix::test::arpeggio_midi(4)), 1000) << "a MIDI file under that name";
}

TEST_F(WavLength, NeverWaitsMoreThanAMinute) {
    for (const gobix::test::SoundCase& sound : gobix::test::overlong_sounds()) {
        EXPECT_EQ(length_of(sound.bytes), 60'000) << sound.name;
    }
}

TEST_F(WavLength, IsZeroForAFileThatIsMissingOrNoWav) {
    EXPECT_EQ(playback::waited_length(folder / "missing.wav"), 0);
    std::ofstream(folder / "text.wav") << "RIFF....WAVEnot a chunk";
    EXPECT_EQ(playback::waited_length(folder / "text.wav"), 0);
    write_wav(folder / "silent.wav", 0, 100);  // no sample rate
    EXPECT_EQ(playback::waited_length(folder / "silent.wav"), 0);
    std::ofstream(folder / "short.wav") << "RIFF";
    EXPECT_EQ(playback::waited_length(folder / "short.wav"), 0);
    std::filesystem::create_directory(folder / "folder.wav");
    EXPECT_EQ(playback::waited_length(folder / "folder.wav"), 0);
}

TEST_F(WavLength, AFifoIsNotWaitedOn) {
    std::filesystem::remove(folder / "silly.wav");
    ASSERT_EQ(::mkfifo((folder / "silly.wav").c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(playback::waited_length(folder / "silly.wav"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(SoundLengths, AreTheTablesAndNothingForAFileNotInIt) {
    const playback::SoundLengths lengths = testing::known_lengths();
    EXPECT_EQ(lengths.of("silly.wav"), testing::kSilly);
    EXPECT_EQ(lengths.of("nothing.wav"), 0);
    EXPECT_EQ(playback::SoundLengths().of("silly.wav"), 0);
}

// Another folder's sounds stand in for the game's only whole: each of the game's files read
// once, when asked, and used as the player would.
TEST(ReadSoundLengths, TakesEachOfTheGamesFilesFromTheFolder) {
    const testing::SoundFolder sounds;
    EXPECT_EQ(playback::read_sound_lengths(sounds.path).table(), testing::known_lengths().table());
    write_wav(sounds.path / "silly.wav", 8000, 8000 * 4);
    const playback::SoundLengths lengths = playback::read_sound_lengths(sounds.path);
    std::filesystem::remove(sounds.path / "silly.wav");
    EXPECT_EQ(lengths.of("silly.wav"), 4000) << "read once, when asked";
}

// Never a length the folder did not give: a file missing, or one the player would refuse, is an
// error naming it, and a FIFO of its name is not waited on.
TEST(ReadSoundLengths, RefusesAFolderWithAFileMissingOrRefused) {
    struct Case {
        std::string file;
        std::function<void(const std::filesystem::path&)> spoil;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"silly.wav", [](const auto& f) { std::filesystem::remove(f); },
         "cannot open 'silly.wav': No such file or directory"},
        {"Halleluj.wav",
         [](const auto& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directory(f);
         },
         "'Halleluj.wav' is not a regular file"},
        {"short11.wav",
         [](const auto& f) {
             std::filesystem::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         "'short11.wav' is not a regular file"},
        {"bloop.wav", [](const auto& f) { std::ofstream(f, std::ios::trunc).flush(); },
         "'bloop.wav' is empty"},
        {"Excelsor.mid", [](const auto& f) { std::ofstream(f) << "not a tune"; },
         "'Excelsor.mid' is neither a WAV nor a MIDI file"},
        {"short34.wav", [](const auto& f) { write_wav(f, 0, 100); },
         "'short34.wav' is not a playable WAV file"},
    };
    for (const Case& c : cases) {
        const testing::SoundFolder sounds;
        c.spoil(sounds.path / c.file);
        try {
            playback::read_sound_lengths(sounds.path);
            ADD_FAILURE() << c.file << ": read";
        } catch (const playback::SoundFolderError& error) {
            const std::string what = error.what();
            EXPECT_EQ(what.rfind("no lengths from '", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace gobix::replay
