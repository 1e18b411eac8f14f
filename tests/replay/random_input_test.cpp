#include <gtest/gtest.h>

#include <map>

#include "player/player.h"
#include "sim/recording_window.h"
#include "sim/replay/random_input.h"

namespace gobix::replay {
namespace {

TEST(RandomInput, IsTheSameForTheSameSeedOnEveryMachine) {
    const playback::Script a = random_script(1, 600000);
    EXPECT_EQ(a.inputs, random_script(1, 600000).inputs);
    EXPECT_NE(a.inputs, random_script(2, 600000).inputs);
    // Pinned: std::mt19937_64's output is fixed, and so is the arithmetic on it.
    ASSERT_GE(a.inputs.size(), 3u);
    const std::vector<playback::Input> first(a.inputs.begin(), a.inputs.begin() + 3);
    const std::vector<playback::Input> expected = {{1508, playback::Input::Kind::key, 39},
                                                   {2198, playback::Input::Kind::key, 39},
                                                   {2735, playback::Input::Kind::key, 38}};
    EXPECT_EQ(first, expected);
}

// The replay draws its presses one at a time, so that a run of a hundred days holds only the
// next one; they are the same presses.
TEST(RandomInput, DrawnOneAtATimeTheyAreTheSamePresses) {
    const playback::Script all = random_script(7, 600000);
    RandomKeys keys(7, 600000);
    RecordingWindow window;
    const Jeu jeu(window);  // random keys look at nothing
    std::vector<playback::Input> one_by_one;
    while (keys.next_look() != playback::kNever) {
        const playback::Millis due = keys.next_look();
        const std::optional<playback::Input> input = keys.look(jeu, due);
        ASSERT_TRUE(input.has_value());
        EXPECT_EQ(input->t, due);
        one_by_one.push_back(*input);
    }
    EXPECT_EQ(one_by_one, all.inputs);
}

TEST(RandomInput, MostlyArrowsAtGapsUpToTwoSecondsAndNeverEscape) {
    const playback::Script s = random_script(42, 3600000);
    EXPECT_EQ(s.end, 3600000);
    std::map<std::string, int> counts;
    playback::Millis previous = 0;
    playback::Millis longest = 0;
    for (const playback::Input& input : s.inputs) {
        ASSERT_EQ(input.kind, playback::Input::Kind::key);
        ASSERT_GE(input.t - previous, 0);
        longest = std::max(longest, input.t - previous);
        previous = input.t;
        ASSERT_LE(input.t, s.end);
        ASSERT_NE(input.code, kToucheEchap);
        if (input.code >= kToucheGauche && input.code <= kToucheBas) {
            ++counts["arrow"];
        } else if (input.code == kToucheEspace) {
            ++counts["space"];
        } else {
            ASSERT_GE(input.code, 'A');
            ASSERT_LE(input.code, 'Z');
            ++counts["letter"];
        }
    }
    EXPECT_LE(longest, kLongestGap);
    EXPECT_GT(longest, kLongestGap - 20);
    const int all = static_cast<int>(s.inputs.size());
    EXPECT_GT(all, 3000);  // about one a second
    EXPECT_LT(all, 4300);
    EXPECT_GT(counts["arrow"], all * 3 / 4);
    EXPECT_GT(counts["space"], 0);
    EXPECT_GT(counts["letter"], 0);
}

// --until is the last moment a press may come: one due exactly then is pressed, and none later.
TEST(RandomInput, APressDueExactlyAtUntilIsPressed) {
    const playback::Millis due = random_script(1, 600000).inputs.at(5).t;
    const playback::Script to_it = random_script(1, due);
    ASSERT_EQ(to_it.inputs.size(), 6u);
    EXPECT_EQ(to_it.inputs.back().t, due);
    EXPECT_EQ(random_script(1, due - 1).inputs.size(), 5u);
    RandomKeys keys(1, due);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(keys.next_look(), playback::kNever);
        keys.take();
    }
    EXPECT_EQ(keys.next_look(), playback::kNever);
}

}  // namespace
}  // namespace gobix::replay
