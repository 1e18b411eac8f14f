// The real game window on SDL's disk audio driver, with the sounds of the build's gobixone/.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "disk_audio.h"
#include "heads/heads.h"
#include "shell/form1.h"
#include "shell/sound/sound_player.h"
#include "shell/sound_output.h"

namespace gobix::testing {
namespace {

using Clock = std::chrono::steady_clock;

TEST(GameSound, ALevelStartSoundsAndACaptureHoldsTheGameForTheCaptureTune) {
    disk_output();
    Form1 window(0, speaker());  // its load starts the level's sound
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_GT(disk_peak(0), 3000) << "the level start is silent";

    window.jeu().vies = 2;  // a capture with lives left
    const playback::Millis before = window.clock().now();
    initialise_2(window.jeu());
    // The tune plays on its own; the game's clock, not the window's thread, waits for its end.
    const double silly = wav_seconds("gobixone/silly.wav");
    EXPECT_GT(silly, 1.0);
    EXPECT_NEAR(static_cast<double>(window.clock().now() - before), silly * 1000, 1.0);
    std::error_code error;
    EXPECT_TRUE(sound_player().is_playing(std::filesystem::current_path(error).string() +
                                          "\\gobixone\\silly.wav"));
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
