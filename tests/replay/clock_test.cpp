/*
 * Checks when the virtual clock lets timers fire, first through whole replays whose printed events
 * are compared line by line, then on the clock by itself. Starting the clock gives each timer its
 * interval; after that the caller asks for the earliest timer and fires it, which moves the time
 * forward and sets its next deadline. Waits and restarts shift time and deadlines in between.
 */
#include <gtest/gtest.h>

#include "playback/clock.h"
#include "replay_run.h"

namespace gobix::replay {
namespace {

using testing::replay;

Settings only(const char* kinds) {
    Settings settings;
    settings.shown = *EventKinds::parse(kinds);
    return settings;
}

std::string tick(playback::Millis t, int timer) {
    return "{\"t\":" + std::to_string(t) + ",\"ev\":\"tick\",\"timer\":\"Timer" +
           std::to_string(timer) + "\"}";
}

// Ties show the order: at 1000 ms Timer1, Timer2 and Timer3 are all due and tick by number. Timer5
// has its first deadline at 5000, beyond this run.
TEST(Clock, TheFiveTimersTickInOrderOverTheFirstSecond) {
    // Timer1 every 100 ms; the load left Timer2..4 at 250, 200 and 225; Timer5 every 5000.
    const std::vector<std::string> expected = {
        tick(100, 1), tick(200, 1), tick(200, 3),  tick(225, 4),  tick(250, 2),  tick(300, 1),
        tick(400, 1), tick(400, 3), tick(450, 4),  tick(500, 1),  tick(500, 2),  tick(600, 1),
        tick(600, 3), tick(675, 4), tick(700, 1),  tick(750, 2),  tick(800, 1),  tick(800, 3),
        tick(900, 1), tick(900, 4), tick(1000, 1), tick(1000, 2), tick(1000, 3),
    };
    EXPECT_EQ(replay("1000 end\n", only("tick")).lines, expected);
}

TEST(Clock, AnInputRunsBeforeATimerDueAtTheSameTimeAndTheEndTimeIsIncluded) {
    const std::vector<std::string> expected = {
        tick(100, 1), tick(200, 1), tick(200, 3), R"({"t":225,"ev":"key","code":40})", tick(225, 4),
    };
    // The script's last line is at 225, the very time Timer4 is due, so the key comes first and
    // the tick still belongs to the run.
    EXPECT_EQ(replay("225 key 40\n", only("tick,key")).lines, expected);
}

TEST(Clock, StoringAnIntervalRestartsTheTimerOnceTheTimersRun) {
    playback::VirtualClock clock;
    clock.restart(Timer::Timer2, 50);  // during the load: nothing runs yet
    EXPECT_EQ(clock.deadline(Timer::Timer2), playback::kNever);
    clock.start({100, 250, 200, 225, 5000});
    EXPECT_EQ(clock.earliest(), Timer::Timer1);
    clock.fire(Timer::Timer1, 100);
    EXPECT_EQ(clock.now(), 100);
    clock.restart(Timer::Timer4, 225);  // unchanged, yet restarted from now
    // Timer4 was due at 225; restarted at 100 it is due at 100 + 225 = 325.
    EXPECT_EQ(clock.deadline(Timer::Timer4), 325);
    clock.restart(Timer::Timer1, 100);
    EXPECT_EQ(clock.deadline(Timer::Timer1), 200);
}

TEST(Clock, ItsSumsStopAtNeverInsteadOfOverflowing) {
    playback::VirtualClock clock;
    clock.start({100, 250, 200, 225, 5000});
    clock.wait(playback::kNever - 50);
    EXPECT_EQ(clock.now(), playback::kNever - 50);
    clock.restart(Timer::Timer1, 100);
    // The sum would pass the limit by 50, so it is held at the limit.
    EXPECT_EQ(clock.deadline(Timer::Timer1), playback::kNever)
        << "due never rather than in the past";
    clock.wait(playback::kNever);
    EXPECT_EQ(clock.now(), playback::kNever);
}

// One wait and its expected outcome, for a timer with a 100 ms interval.
struct Late {
    playback::Millis
        waited_to;  // where a blocking sound left the clock, the timer being due at 100
    playback::Millis fires_at, next;
};

class ClockLate : public ::testing::TestWithParam<Late> {};

TEST_P(ClockLate, ATimerFiresAtOnceAndKeepsItsBeatUnlessThatIsAlreadyPast) {
    playback::VirtualClock clock;
    clock.start({100, 0, 0, 0, 0});
    clock.wait(GetParam().waited_to);
    clock.fire(Timer::Timer1, 100);
    EXPECT_EQ(clock.now(), GetParam().fires_at);
    EXPECT_EQ(clock.deadline(Timer::Timer1), GetParam().next);
}

// A next beat at 200 is kept while it is not past, even when the wait ends exactly on it; at 201
// it is missed, so the beat restarts from there: 201 + 100 = 301.
INSTANTIATE_TEST_SUITE_P(Waits, ClockLate,
                         ::testing::Values(Late{0, 100, 200}, Late{150, 150, 200},
                                           Late{200, 200, 200}, Late{201, 201, 301},
                                           Late{1000, 1000, 1100}));

// An interval of 0 means stopped. Timer3 and Timer4 tie at 200 and each moves on to 400 once
// fired, which leaves Timer2 at 300 as the earliest.
TEST(Clock, TiedDeadlinesGoByTimerNumberAndAStoppedTimerNeverFires) {
    playback::VirtualClock clock;
    clock.start({0, 300, 200, 200, 0});
    EXPECT_EQ(clock.earliest(), Timer::Timer3);
    clock.fire(Timer::Timer3, 200);
    EXPECT_EQ(clock.earliest(), Timer::Timer4);
    clock.fire(Timer::Timer4, 200);
    EXPECT_EQ(clock.earliest(), Timer::Timer2);
    EXPECT_EQ(clock.deadline(Timer::Timer1), playback::kNever);
}

}  // namespace
}  // namespace gobix::replay
