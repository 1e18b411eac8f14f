#include <gtest/gtest.h>

#include <fstream>

#include "replay_run.h"
#include "sim/replay/sound_length.h"

namespace gobix::replay {
namespace {

using testing::write_wav;

TEST(WaitedFile, IsTheLastPathComponentOfACommandEndingInWait) {
    EXPECT_EQ(waited_file("play /home/a b\\gobixone\\short11.wav wait"), "short11.wav");
    EXPECT_EQ(waited_file("play C:\\jeux\\gobixone\\silly.wav wait "), "silly.wav");
    EXPECT_EQ(waited_file("play /x/gobixone/Halleluj.wav\twait"), "Halleluj.wav");
    EXPECT_EQ(waited_file("play /x\\gobixone\\bloop.wav "), std::nullopt);
    EXPECT_EQ(waited_file("stop /x\\gobixone\\short34.wav"), std::nullopt);
    EXPECT_EQ(waited_file("play /x\\gobixone\\await"), std::nullopt);
    EXPECT_EQ(waited_file("wait"), std::nullopt);
}

class WavLength : public ::testing::Test {
  protected:
    testing::SoundFolder sounds;
    const std::filesystem::path& folder = sounds.path;
};

TEST_F(WavLength, IsTheDataBytesOverTheByteRateRoundedDown) {
    write_wav(folder / "a.wav", 44100 * 4, 44100 * 4 * 2 + 44100 * 4 / 1000 * 250 - 1);
    EXPECT_EQ(wav_length(folder / "a.wav"), 2249);
    write_wav(folder / "b.wav", 8000, 7);  // odd data, shorter than a millisecond
    EXPECT_EQ(wav_length(folder / "b.wav"), 0);
    write_wav(folder / "c.wav", 3, 10);
    EXPECT_EQ(wav_length(folder / "c.wav"), 3333);
}

TEST_F(WavLength, IsZeroForAFileThatIsMissingOrNoWav) {
    EXPECT_EQ(wav_length(folder / "missing.wav"), 0);
    std::ofstream(folder / "text.wav") << "RIFF....WAVEnot a chunk";
    EXPECT_EQ(wav_length(folder / "text.wav"), 0);
    write_wav(folder / "silent.wav", 0, 100);  // no byte rate
    EXPECT_EQ(wav_length(folder / "silent.wav"), 0);
    std::ofstream(folder / "short.wav") << "RIFF";
    EXPECT_EQ(wav_length(folder / "short.wav"), 0);
}

TEST_F(WavLength, FindsTheFormatAfterTheData) {
    std::ofstream out(folder / "late.wav", std::ios::binary);
    const char header[] = "RIFF\0\0\0\0WAVE";
    out.write(header, 12);
    out.write("data\x09\0\0\0", 8);
    out.write("123456789\0", 10);  // odd size, padded
    out.write("fmt \x10\0\0\0\1\0\1\0\x03\0\0\0\x03\0\0\0\1\0\x08\0", 24);
    out.close();
    EXPECT_EQ(wav_length(folder / "late.wav"), 3000);
}

TEST_F(WavLength, SoundLengthsReadEachFileOnce) {
    SoundLengths lengths(folder);
    EXPECT_EQ(lengths.of("silly.wav"), testing::kSilly);
    std::filesystem::remove(folder / "silly.wav");
    EXPECT_EQ(lengths.of("silly.wav"), testing::kSilly);
    EXPECT_EQ(lengths.of("nothing.wav"), 0);
}

}  // namespace
}  // namespace gobix::replay
