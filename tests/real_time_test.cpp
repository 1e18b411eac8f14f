// The page's mapping from the browser's real time to the game's virtual time, built natively: it
// has no browser in it.
#include <gtest/gtest.h>

#include "playback/real_time.h"

namespace gobix::playback {
namespace {

// A page woken at `wake` after asking for `asked`, started at real time 0.
playback::Millis virtual_time_after(double asked, double wake) {
    RealTime time;
    time.start(0);
    time.expect(asked);
    time.see(wake);
    return time.at(wake);
}

TEST(RealTime, AWakeUpLessThanASecondLatePlaysThroughTheLateness) {
    EXPECT_EQ(virtual_time_after(200, 200), 200);
    EXPECT_EQ(virtual_time_after(200, 900), 900);
    EXPECT_EQ(virtual_time_after(200, 1200), 1200);
}

// A page frozen 30 s would otherwise run 30 s of play at once, three captures never shown.
TEST(RealTime, AFrozenPageStandsTheGameStillForTheGap) {
    EXPECT_EQ(virtual_time_after(200, 1201), 200);
    EXPECT_EQ(virtual_time_after(1500, 31500), 1500);
    RealTime time;
    time.start(0);
    time.expect(100);
    time.see(30100);
    EXPECT_EQ(time.at(30100), 100);
    EXPECT_EQ(time.at(30150), 150) << "and goes on at its pace from there";
    EXPECT_EQ(time.real_at(200), 30200);
}

// A key pressed in the frozen page reaches it only when it wakes: it counts from where it stood.
TEST(RealTime, AnyCallFromTheFrozenPageFindsTheGap) {
    RealTime time;
    time.start(0);
    time.see(700);  // a key, then the page froze with nothing asked beyond it
    time.see(5000);
    EXPECT_EQ(time.at(5000), 700);
}

TEST(RealTime, AFreezeWhileHiddenIsNotCountedTwice) {
    RealTime time;
    time.start(0);
    time.expect(100);
    time.see(100);
    time.hold(100);
    time.see(60000);
    time.release(60000);
    EXPECT_EQ(time.at(60000), 100);
    time.see(60040);
    EXPECT_EQ(time.at(60040), 140);
}

// The tab hidden and shown again while the credits box stays open: the box still holds the time.
TEST(RealTime, HoldsAreCountedSoOneEndingLeavesTheOtherHolding) {
    RealTime time;
    time.start(0);
    Hold box;
    Hold hidden;
    box.set(time, 1000, true);
    hidden.set(time, 2000, true);
    hidden.set(time, 3000, false);
    EXPECT_TRUE(time.held());
    EXPECT_EQ(time.at(8000), 1000);
    box.set(time, 9000, false);
    EXPECT_FALSE(time.held());
    EXPECT_EQ(time.at(9000), 1000);
    EXPECT_EQ(time.at(9500), 1500);
}

// A demo watched at x4, paused, set to x16 while paused, and played on: its time keeps each pace
// from the moment it was asked, and stands still while paused.
TEST(RealTime, ADemoWatchedFasterRunsThatMuchFasterFromThen) {
    RealTime time;
    time.start(0);
    time.set_rate(1000, 4);
    EXPECT_EQ(time.at(1000), 1000);
    EXPECT_EQ(time.at(1100), 1400);
    EXPECT_EQ(time.real_at(2000), 1250);
    Hold paused;
    paused.set(time, 1100, true);
    EXPECT_EQ(time.at(5000), 1400);
    time.set_rate(6000, 16);
    EXPECT_EQ(time.at(7000), 1400);
    paused.set(time, 8000, false);
    EXPECT_EQ(time.at(8000), 1400);
    EXPECT_EQ(time.at(8010), 1560);
    EXPECT_EQ(time.real_at(3000), 8100);
}

}  // namespace
}  // namespace gobix::playback
