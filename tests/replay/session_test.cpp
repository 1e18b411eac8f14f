// The session that the runner and the page both drive the rules through, on its own.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "playback/session.h"
#include "replay_run.h"
#include "sim/recording_window.h"

namespace gobix::replay {
namespace {

using playback::Millis;
using playback::Session;
using playback::SessionHooks;
using playback::Stopped;

// A recording window with a session on it, wired as the runner wires them.
struct Game {
    // With no script, a live game: no end, the inputs as they come.
    explicit Game(std::optional<std::string> script_text, SessionHooks hooks = {})
        : session(window, testing::known_lengths(), std::move(hooks)) {
        window.directory = testing::D;
        window.attach(session);
        if (script_text) {
            std::istringstream in(*script_text);
            session.play(playback::parse_script(in));
        }
    }

    RecordingWindow window;
    Session session;
};

std::vector<std::string> texts_of(const RecordingWindow& window) {
    std::vector<std::string> texts;
    for (const Recorded& e : window.events) {
        texts.push_back(std::to_string(static_cast<int>(e.kind)) + " " + std::to_string(e.x) + "," +
                        std::to_string(e.y) + " " + e.text);
    }
    return texts;
}

// Space at 100 ms: head 1 catches the still gobix at 5850 ms and the caught tune holds the game.
constexpr const char* kCaughtEarly = "100 key 32\n9000 end\n";

TEST(Session, OnlyARunningGameWaitsForItsSounds) {
    Game game(kCaughtEarly);
    const std::string waits = "play " + testing::D + "\\gobixone\\silly.wav wait";
    game.session.sound_sent(waits);
    EXPECT_EQ(game.session.clock().now(), 0) << "before the load's end, nothing holds the clock";
    ASSERT_TRUE(game.session.load());
    game.session.sound_sent(waits);
    EXPECT_EQ(game.session.clock().now(), testing::kSilly);
    game.session.sound_sent("stop " + testing::D + "\\gobixone\\silly.wav wait");
    game.session.sound_sent("play " + testing::D + "\\gobixone\\silly.wav ");
    EXPECT_EQ(game.session.clock().now(), testing::kSilly) << "a stop or a play without wait";
}

// The page runs the session in slices of real time; the runner in one go. Both must do the
// same calls in the same order, a capture's hold included.
TEST(Session, StepsInSlicesDoWhatOneStepDoes) {
    Game whole(kCaughtEarly);
    ASSERT_TRUE(whole.session.load());
    EXPECT_EQ(whole.session.step(playback::kNever), Stopped::ended);

    Game sliced(kCaughtEarly);
    ASSERT_TRUE(sliced.session.load());
    Millis until = 0;
    Stopped stopped = Stopped::reached;
    while (stopped == Stopped::reached) {
        until += 37;
        stopped = sliced.session.step(until);
    }
    EXPECT_EQ(stopped, Stopped::ended);
    EXPECT_EQ(sliced.session.clock().now(), whole.session.clock().now());
    EXPECT_EQ(texts_of(sliced.window), texts_of(whole.window));
    EXPECT_EQ(whole.session.jeu().vies, 2) << "the capture happened";
}

// A hook's pause stops the loop after the handler that asked; the next step goes on from there.
TEST(Session, APauseStopsAfterTheHandlerAndGoesOnFromThere) {
    int handlers = 0;
    bool pause_next = false;
    SessionHooks hooks;
    hooks.after_handler = [&] {
        ++handlers;
        return pause_next ? SessionHooks::Next::pause : SessionHooks::Next::go_on;
    };
    Game paused(kCaughtEarly, hooks);
    ASSERT_TRUE(paused.session.load());
    pause_next = true;
    EXPECT_EQ(paused.session.step(playback::kNever), Stopped::paused);
    EXPECT_EQ(handlers, 2) << "the load, then one handler";
    pause_next = false;
    EXPECT_EQ(paused.session.step(playback::kNever), Stopped::ended);

    Game whole(kCaughtEarly);
    ASSERT_TRUE(whole.session.load());
    whole.session.step(playback::kNever);
    EXPECT_EQ(texts_of(paused.window), texts_of(whole.window));
}

TEST(Session, ALiveInputIsTakenNoEarlierThanNow) {
    Game game(std::nullopt);
    ASSERT_TRUE(game.session.load());
    game.session.step(1000);
    const Millis now = game.session.clock().now();
    game.session.add_input({.t = 10, .kind = playback::Input::Kind::key, .code = 27});
    EXPECT_EQ(game.session.next_due(), now);
    EXPECT_EQ(game.session.step(now), Stopped::closed) << "Escape, at once";
    EXPECT_TRUE(game.window.closed);
}

}  // namespace
}  // namespace gobix::replay
