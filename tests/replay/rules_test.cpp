/*
 * Checks the rules a game's state must keep, first on a state altered by hand and then inside a
 * running replay. The parameterised cases load a game, break one thing and expect check_state() to
 * name the rule. RuleChecker is tested apart because it compares a handler's result with what it
 * saw before, which a single state cannot show. The last two tests start from the same overrunning
 * head, with checking on and with it off.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/level.h"
#include "replay_run.h"
#include "sim/recording_window.h"
#include "sim/replay/rules.h"

namespace gobix::replay {
namespace {

// The window is passed beside the game because the timer intervals are set on it, not on the Jeu.
struct Breakage {
    const char* rule;
    std::function<void(Jeu&, RecordingWindow&)> breaks;
};

class RuleBroken : public ::testing::TestWithParam<Breakage> {};

TEST_P(RuleBroken, IsNamed) {
    RecordingWindow window;
    window.recording = false;
    Jeu jeu(window);
    Form_Load(jeu);
    // Without this check, a violation found later might come from the load and not from the
    // breakage.
    ASSERT_EQ(check_state(jeu), std::nullopt) << "a freshly loaded game keeps every rule";
    GetParam().breaks(jeu, window);
    const auto violation = check_state(jeu);
    ASSERT_TRUE(violation.has_value());
    EXPECT_EQ(violation->rule, GetParam().rule) << violation->detail;
}

// check_state() gives back one violation, so a row must not also break a rule that is reported
// ahead of its own. Several values lie one step past those accepted in TheLimitsThemselvesAreKept:
// -5 against -4, 5 against 4, 251 against 250. The dot count is broken from both sides, by a dot
// gone without being counted and by one counted but still there.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleBroken,
    ::testing::Values(
        Breakage{"actor outside the grid", [](Jeu& j, auto&) { j.gobix_x = 16; }},
        Breakage{"actor outside the grid", [](Jeu& j, auto&) { j.tetes[2].y = 0; }},
        Breakage{"actor on a wall", [](Jeu& j, auto&) { j.gobix_y = 1; }},
        Breakage{"actor on a wall", [](Jeu& j, auto&) { j.tetes[1].x = 10; }},
        Breakage{"two heads on one cell", [](Jeu& j, auto&) { j.tetes[2].x = 9; }},
        Breakage{"grid code", [](Jeu& j, auto&) { j.grille(2, 2) = 4; }},
        Breakage{"grid code", [](Jeu& j, auto&) { j.grille(12, 14) = -1; }},
        Breakage{"dot count", [](Jeu& j, auto&) { j.grille(2, 2) = code_vide; }},
        Breakage{"dot count", [](Jeu& j, auto&) { j.gommes_mangees = 1; }},
        Breakage{"sub-step counter", [](Jeu& j, auto&) { j.pas_y = -5; }},
        Breakage{"sub-step counter", [](Jeu& j, auto&) { j.tetes[0].pas_x = 5; }},
        Breakage{"lives", [](Jeu& j, auto&) { j.vies = -1; }},
        Breakage{"lives", [](Jeu& j, auto&) { j.vies = 4; }},
        Breakage{"head interval", [](Jeu&, auto& w) { w.set_interval(Timer::Timer3, 80); }},
        Breakage{"head interval", [](Jeu&, auto& w) { w.set_interval(Timer::Timer4, 251); }}));

TEST(RuleChecker, TheRecordNeverFalls) {
    RecordingWindow window;
    Jeu jeu(window);
    Form_Load(jeu);
    RuleChecker rules;
    jeu.record = 120;
    // This call shows the checker 120; the later 110 is a fall only against it.
    EXPECT_EQ(rules.after_handler(jeu), std::nullopt);
    jeu.record = 110;
    const auto violation = rules.after_handler(jeu);
    ASSERT_TRUE(violation.has_value());
    EXPECT_EQ(violation->rule, "record fell");
}

TEST(RuleChecker, TheLimitsThemselvesAreKept) {
    RecordingWindow window;
    Jeu jeu(window);
    Form_Load(jeu);
    jeu.vies = 0;
    jeu.pas_x = -4;
    jeu.tetes[2].pas_y = 4;
    window.set_interval(Timer::Timer2, 100);
    window.set_interval(Timer::Timer3, 250);
    EXPECT_EQ(check_state(jeu), std::nullopt);
}

// Head 1 still gliding from the cell on its left after its fourth sub-step: its next tick takes
// the counter to 5.
void glide_past_its_end(Tete& tete) {
    // Four is still within the limit, so the state is legal when play starts and the rule breaks
    // inside a handler.
    tete.x_prec = tete.x - 1;
    tete.y_prec = tete.y;
    tete.pas_x = 4;
    tete.bouge = true;
}

TEST(ReplayCheck, StopsAtTheFirstHandlerAfterARuleBreaksAndNamesIt) {
    std::string text;
    Settings settings;
    settings.check = true;
    settings.shown = EventKinds::none();
    settings.lengths = testing::known_lengths();
    {
        playback::JsonLines out([&text](std::string_view piece) { text += piece; });
        Replay game(playback::Script{{}, 60000}, settings, out);
        game.load();
        // The head is altered between load() and play(), so that the first timer tick already
        // meets it.
        glide_past_its_end(game.jeu().tetes[0]);
        EXPECT_EQ(game.play(), Outcome::violation);
        EXPECT_EQ(game.clock().now(), 250);  // head 1's first tick, on Timer2
    }
    // rfind() from position 0 tests only the start of the text. With no event kinds shown, the
    // violation must be the first thing written.
    EXPECT_EQ(
        text.rfind(R"({"t":250,"ev":"violation","rule":"sub-step counter","detail":"tete1)", 0), 0u)
        << text;
}

TEST(ReplayCheck, WithoutCheckTheSameGameRunsOn) {
    Settings settings;
    settings.shown = EventKinds::none();
    settings.lengths = testing::known_lengths();
    playback::JsonLines out([](std::string_view) {});
    Replay game(playback::Script{{}, 2000}, settings, out);
    game.load();
    glide_past_its_end(game.jeu().tetes[0]);
    // The head would pass its limit at 250 ms, so reaching the end at 2000 ms shows that the game
    // went on past it.
    EXPECT_EQ(game.play(), Outcome::ended);
}

}  // namespace
}  // namespace gobix::replay
