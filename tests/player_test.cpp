/*
 * Drives the player by calling the key handler and the Timer1 handler directly, then checks the
 * game state, the recorded paints, the score boxes and the sound commands. A key only sets a
 * direction; a tick starts the step, and four ticks of 8 pixels carry it across a 32-pixel cell.
 * What lies in the cell is eaten at the first of those ticks, and the end of a level waits until
 * the glide is over. Grid cells are addressed row first, as in `grille(2, 10)`, while positions
 * are given column first, as in (9, 2).
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "player/player.h"

namespace gobix::testing {
namespace {

// The player's positions painted by the ticks since the last `oublier`.
std::vector<std::pair<int, int>> player_positions(const Partie& p) {
    std::vector<std::pair<int, int>> out;
    for (const Paint& paint : p.paints()) {
        if (paint.pic == Picture::image_gobix) {
            out.emplace_back(paint.x, paint.y);
        }
    }
    return out;
}

// Runs the Timer1 handler alone, so no other timer's handler comes in between; four calls make one
// whole cell of movement.
void ticks(Partie& p, int n) {
    for (int i = 0; i < n; ++i) {
        Timer1_Timer(p.jeu);
    }
}

TEST(PlayerStep, GlidesEightPixelsPerTickInEachDirectionAndGoesOnEvenly) {
    struct Case {
        int key, dx, dy, c, r;  // two open cells lie ahead of (c, r)
    };
    const Case cases[] = {{kToucheDroite, 1, 0, 6, 5},
                          {kToucheGauche, -1, 0, 6, 5},
                          {kToucheHaut, 0, -1, 4, 6},
                          {kToucheBas, 0, 1, 4, 6}};
    for (const Case& k : cases) {
        Partie p;
        p.charger();
        // Placed after the load, which puts the player at its start cell (9, 2).
        p.jeu.gobix_x = k.c;
        p.jeu.gobix_y = k.r;
        Form_KeyDown(p.jeu, k.key, 0);
        ticks(p, 8);
        std::vector<std::pair<int, int>> expected;
        // Counting starts at 1 because the tick that starts a step already moves the picture:
        // rightwards from column 6 the x positions run 200, 208, ... 224, then on to 256 with no
        // pause at the cell border.
        for (int s = 1; s <= 8; ++s) {
            expected.emplace_back(k.c * 32 + k.dx * 8 * s, k.r * 32 + k.dy * 8 * s);
        }
        EXPECT_EQ(player_positions(p), expected) << "key " << k.key;
        EXPECT_EQ(std::pair(p.jeu.gobix_x, p.jeu.gobix_y), xy(k.c + 2 * k.dx, k.r + 2 * k.dy));
        // Eight ticks are exactly two cells, so the second glide is over and a third has not
        // begun.
        EXPECT_FALSE(p.jeu.gobix_bouge);
    }
}

TEST(PlayerStep, RepaintsBothCellsWithFloorBeforePaintingThePlayer) {
    Partie p;
    p.charger();
    Form_KeyDown(p.jeu, kToucheDroite, 0);
    Timer1_Timer(p.jeu);
    // The whole list is compared, order included: in mid-glide the player lies across both cells,
    // so floor painted after it would cover it.
    const std::vector<Paint> expected = {cell(Picture::Image_sol, 9, 2),
                                         cell(Picture::Image_sol, 10, 2),
                                         {Picture::image_gobix, 9 * 32 + 8, 2 * 32}};
    EXPECT_EQ(p.paints(), expected);
}

TEST(PlayerStep, AWallAheadPaintsNothingAndIsRetriedEveryTick) {
    Partie p;
    p.charger();
    Form_KeyDown(p.jeu, kToucheHaut, 0);  // row 1 is wall
    ticks(p, 5);
    EXPECT_TRUE(p.fenetre.events.empty());
    // The blocked step leaves the direction set, which is what lets later ticks try again without
    // another key.
    EXPECT_EQ(p.jeu.dir_y, -1);
    // A way out opens: the same direction is tried again at once.
    p.jeu.grille(1, 9) = code_vide;
    Timer1_Timer(p.jeu);
    EXPECT_TRUE(p.jeu.gobix_bouge);
    // The cell position is already the destination at the first tick, although the picture has
    // moved only 8 pixels.
    EXPECT_EQ(p.jeu.gobix_y, 1);
}

TEST(PlayerStep, NoDirectionMeansNoStep) {
    Partie p;
    p.charger();
    ticks(p, 10);
    EXPECT_TRUE(p.fenetre.events.empty());
    EXPECT_EQ(std::pair(p.jeu.gobix_x, p.jeu.gobix_y), xy(9, 2));
}

TEST(Eating, ADotScoresTenAtTheTickThatStartsTheStep) {
    Partie p;
    p.charger();
    Form_KeyDown(p.jeu, kToucheDroite, 0);
    Timer1_Timer(p.jeu);
    EXPECT_EQ(p.jeu.score, 10);
    EXPECT_EQ(p.fenetre.box_text[0], "10");
    EXPECT_EQ(p.jeu.grille(2, 10), code_vide);
    EXPECT_EQ(p.jeu.gommes_mangees, 1);
    EXPECT_EQ(p.commands(), std::vector<std::string>{"<beep>"});
    p.oublier();
    // These three ticks finish the same glide; the dot must not be counted or heard again on the
    // way.
    ticks(p, 3);
    EXPECT_EQ(p.count(Recorded::Kind::beep), 0);
    EXPECT_EQ(p.jeu.score, 10);
}

TEST(Eating, TheBonusPaysItsLevelsValueWithItsSoundAndIsNoDot) {
    // Levels count from 0. Level 7 stands for those past the fourth, where the value is carried
    // over and not set anew.
    for (int niveau : {0, 1, 2, 3, 4, 7}) {
        Partie p;
        p.jeu.niveau = static_cast<int16>(niveau);
        p.jeu.valeur_bonus = 100;  // as left by the fourth level, the only way to a later one
        p.charger();
        p.jeu.score = 1000;
        p.jeu.gobix_x = 7;  // left of the bonus at column 8, row 10
        p.jeu.gobix_y = 10;
        Form_KeyDown(p.jeu, kToucheDroite, 0);
        Timer1_Timer(p.jeu);
        // The expected values: 50, 60 and 70 for the first three levels, then 100 from there on.
        const nombre valeur = niveau == 0 ? 50 : niveau == 1 ? 60 : niveau == 2 ? 70 : 100;
        EXPECT_EQ(p.jeu.score, 1000 + valeur) << "level " << niveau;
        EXPECT_EQ(p.fenetre.box_text[0], std::to_string(1000 + valeur));
        EXPECT_EQ(p.jeu.grille(10, 8), code_vide);
        // The bonus stays out of the dot count, since that count decides when the level ends.
        EXPECT_EQ(p.jeu.gommes_mangees, 0);
        EXPECT_EQ(p.commands(),
                  std::vector<std::string>{"play /home/joueur/gobix\\gobixone\\bloop.wav "});
    }
}

TEST(Eating, AnEmptyCellChangesNothing) {
    Partie p;
    p.charger();
    p.jeu.gobix_x = 8;  // the house
    p.jeu.gobix_y = 6;
    Form_KeyDown(p.jeu, kToucheDroite, 0);
    Timer1_Timer(p.jeu);
    EXPECT_EQ(p.jeu.score, 0);
    // Not even the unchanged score is written to its box again, while the step itself goes ahead.
    EXPECT_EQ(p.count(Recorded::Kind::text), 0);
    EXPECT_EQ(p.commands(), std::vector<std::string>{});
    EXPECT_TRUE(p.jeu.gobix_bouge);
}

TEST(Eating, ScoreTextIsPlainDigitsBeyondSixteenBits) {
    Partie p;
    p.charger();
    // 32765 + 10 = 32775, just above 32767, the largest signed 16-bit value.
    p.jeu.score = 32765;
    Form_KeyDown(p.jeu, kToucheDroite, 0);
    Timer1_Timer(p.jeu);
    EXPECT_EQ(p.fenetre.box_text[0], "32775");
}

// Run with the bonus both present and gone, to show that a level ends on its 89 dots alone,
// whatever is left at (8, 10).
TEST(LevelEnd, ComesAtTheFifthTickAfterTheLastDotsStepStarted) {
    for (bool bonus_eaten : {false, true}) {
        Partie p;
        p.charger();
        if (bonus_eaten) {
            p.jeu.grille(10, 8) = code_vide;
        }
        p.jeu.gommes_mangees = 88;  // one dot left: the one to the right of the player
        Form_KeyDown(p.jeu, kToucheDroite, 0);
        // The first tick eats dot 89 and the other three finish the glide; the level must still be
        // the first one here.
        ticks(p, 4);
        EXPECT_EQ(p.jeu.niveau, 0);
        EXPECT_EQ(p.jeu.gommes_mangees, 89);
        p.oublier();
        Timer1_Timer(p.jeu);
        EXPECT_EQ(p.jeu.niveau, 1) << "bonus eaten " << bonus_eaten;
        EXPECT_EQ(p.jeu.gommes_mangees, 0);
        EXPECT_EQ(std::pair(p.jeu.gobix_x, p.jeu.gobix_y), xy(9, 2));
        EXPECT_EQ(p.jeu.dir_x, 0);
        EXPECT_EQ(p.jeu.grille(10, 8), code_bonus);
        // Commands are counted from the `oublier` just before this tick, so this is the third one
        // the level change sends.
        EXPECT_EQ(p.commands().at(2), "play /home/joueur/gobix\\gobixone\\short11.wav wait");
        // No step is taken in that tick: the player's last paint is its start cell tile.
        EXPECT_EQ(player_positions(p).back(), std::pair(9 * 32, 2 * 32));
    }
}

TEST(Keyboard, AKeyInAGlideActsWhenTheGlideEnds) {
    struct Case {
        std::vector<int> keys;
        nombre end_x, end_y;
    };
    // From (6, 5) gliding right; keys pressed after the first sub-step; 8 ticks in all.
    const Case cases[] = {
        {{kToucheEspace}, 7, 5},              // stops on the cell it reaches
        {{kToucheGauche}, 6, 5},              // finishes the glide, then steps back
        {{kToucheGauche, kToucheBas}, 7, 6},  // the last key wins
        {{kToucheBas, 'A'}, 7, 6},            // a letter changes no direction
    };
    for (const Case& k : cases) {
        Partie p;
        p.charger();
        p.jeu.gobix_x = 6;
        p.jeu.gobix_y = 5;
        Form_KeyDown(p.jeu, kToucheDroite, 0);
        // This tick commits the player to (7, 5), so the keys that follow can only affect the step
        // after it.
        Timer1_Timer(p.jeu);
        for (int key : k.keys) {
            Form_KeyDown(p.jeu, key, 0);
        }
        // With the first tick these make four: the glide ends on (7, 5) whatever was pressed. The
        // next four ticks are room for exactly one more step.
        ticks(p, 3);
        EXPECT_EQ(std::pair(p.jeu.gobix_x, p.jeu.gobix_y), xy(7, 5));
        ticks(p, 4);
        EXPECT_EQ(std::pair(p.jeu.gobix_x, p.jeu.gobix_y), std::pair(k.end_x, k.end_y))
            << "keys " << k.keys.size();
    }
}

TEST(Keyboard, EveryKeyStartsTheLevelAndShiftIsIgnored) {
    struct Case {
        int key, shift;
        nombre dx, dy;
    };
    const Case cases[] = {{kToucheGauche, 1, -1, 0},
                          {kToucheDroite, 2, 1, 0},
                          {kToucheHaut, 4, 0, -1},
                          {kToucheBas, 0, 0, 1},
                          {kToucheEspace, 0, 0, 0},
                          {'Q', 0, 5, 5},
                          {16, 1, 5, 5},
                          {112, 0, 5, 5}};
    for (const Case& k : cases) {
        Partie p;
        // 5 is a value no arrow sets, so a key that leaves the direction alone shows up as (5, 5),
        // distinct from Space, which sets (0, 0).
        p.jeu.dir_x = 5;
        p.jeu.dir_y = 5;
        Form_KeyDown(p.jeu, k.key, k.shift);
        EXPECT_TRUE(p.jeu.partie_lancee);
        EXPECT_EQ(xy(p.jeu.dir_x, p.jeu.dir_y), std::pair(k.dx, k.dy)) << "key " << k.key;
        EXPECT_FALSE(p.fenetre.closed);
    }
}

TEST(Keyboard, EscapeClosesTheWindowAndLeavesTheDirection) {
    Partie p;
    p.jeu.dir_x = 1;
    Form_KeyDown(p.jeu, kToucheEchap, 0);
    EXPECT_TRUE(p.fenetre.closed);
    EXPECT_EQ(p.jeu.dir_x, 1);
}

TEST(ScoreBoxes, StayEmptyAndDisabledUntilAKeyThenShowTheHighScore) {
    Partie p;
    p.jeu.record = 780;
    p.charger();
    Timer5_Timer(p.jeu);
    // The load alone does not let Timer5 touch the boxes; any key does, even a letter that steers
    // nothing.
    EXPECT_TRUE(p.fenetre.events.empty());
    EXPECT_EQ(p.fenetre.box_text[0], "");
    Form_KeyDown(p.jeu, 'X', 0);
    Timer5_Timer(p.jeu);
    EXPECT_EQ(p.fenetre.box_enabled, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(p.fenetre.box_text[1], "780");
    // Only the high score is filled in by this timer; the score box stays empty as nothing has
    // been eaten.
    EXPECT_EQ(p.fenetre.box_text[0], "");
    // A new level needs a key again before the high score is refreshed.
    initialise_niveau(p.jeu);
    p.oublier();
    Timer5_Timer(p.jeu);
    EXPECT_TRUE(p.fenetre.events.empty());
}

}  // namespace
}  // namespace gobix::testing
