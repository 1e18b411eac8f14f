/*
 * Checks how chercher_chemin picks a head's next step and how nouvelle_cible picks the corner a
 * head makes for. A path case takes a loaded game from scene, places heads with poser, makes one
 * call and reads back the step, bouge, mode and target held in the Tete. No timer runs, so a case
 * shows a single decision and not a move across a cell. Heads 2 and 3 alternate between hunting
 * the player (mode 1) and making for a corner (mode -1), while head 1 simply waits when it is
 * stuck.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "heads/heads.h"

namespace gobix::testing {
namespace {

struct Cell {
    nombre c, r;
};

// A loaded game with the three heads parked far away in the house, out of each other's way.
Partie scene(Cell gobix) {
    Partie p;
    p.charger();
    p.jeu.gobix_x = gobix.c;
    p.jeu.gobix_y = gobix.r;
    return p;
}

// Sets the current and previous cells together, because both can block another head. Giving the
// same cell twice stands for a head at rest.
void poser(Tete& t, Cell at, Cell prec) {
    t.x = at.c;
    t.y = at.r;
    t.x_prec = prec.c;
    t.y_prec = prec.r;
}

TEST(PathChoice, TriesTheHorizontalStepFirstThenTheVerticalOne) {
    struct Case {
        const char* what;
        Cell head, gobix;
        nombre dx, dy;
    };
    const Case cases[] = {
        {"goal to the right and below: horizontal wins", {6, 4}, {9, 5}, 1, 0},
        {"goal in the same column: vertical", {4, 6}, {4, 4}, 0, -1},
        {"goal to the left behind a wall: vertical instead", {4, 5}, {2, 2}, 0, -1},
        {"the player's cell is never refused", {6, 5}, {7, 5}, 1, 0},
    };
    for (const Case& k : cases) {
        for (int numero = 0; numero < kTetes; ++numero) {
            Partie p = scene(k.gobix);
            poser(p.jeu.tetes[numero], k.head, k.head);
            p.jeu.tetes[numero].bouge = true;
            chercher_chemin(p.jeu, numero);
            const Tete& t = p.jeu.tetes[numero];
            EXPECT_EQ(std::pair(t.dx, t.dy), std::pair(k.dx, k.dy))
                << k.what << ", head " << numero;
            EXPECT_TRUE(t.bouge);
            // A head that finds a step keeps its mode, here still hunting as after loading.
            EXPECT_EQ(p.jeu.tetes[1].mode, 1);
        }
    }
}

TEST(PathChoice, StuckHead1WaitsWhileHeads2And3FlipModeAndPickACorner) {
    struct Case {
        const char* what;
        Cell head, gobix;
    };
    const Case cases[] = {
        {"same row behind a wall", {5, 6}, {8, 6}},
        {"same column behind a wall", {4, 4}, {4, 2}},
        {"both axes walled", {4, 4}, {2, 2}},
    };
    for (const Case& k : cases) {
        for (int numero = 0; numero < kTetes; ++numero) {
            Partie p = scene(k.gobix);
            Tete& t = p.jeu.tetes[numero];
            poser(t, k.head, k.head);
            // Starts as moving, so the false expected below has to come from the search itself.
            t.bouge = true;
            t.mode = 1;
            chercher_chemin(p.jeu, numero);
            EXPECT_EQ(std::pair(t.dx, t.dy), xy(0, 0)) << k.what;
            EXPECT_FALSE(t.bouge) << k.what;
            if (numero == 0) {
                EXPECT_EQ(std::pair(t.cible_x, t.cible_y), xy(0, 0));
            } else {
                EXPECT_EQ(t.mode, -1) << k.what;
                // Both start cells used here, (5, 6) and (4, 4), lie in the upper left quarter, so
                // the new corner is the lower right one.
                EXPECT_EQ(std::pair(t.cible_x, t.cible_y), xy(14, 12));
            }
        }
    }
}

TEST(PathChoice, OtherHeadsCellsAndPreviousCellsAreRefused) {
    struct Case {
        const char* what;
        Cell other, other_prec;
        nombre dx, dy;
    };
    // Head 1 at (6, 5) wants to go right towards the player at (9, 4).
    const Case cases[] = {
        {"free way", {12, 12}, {12, 12}, 1, 0},
        {"another head's cell", {7, 5}, {8, 5}, 0, -1},
        {"another head's previous cell", {8, 5}, {7, 5}, 0, -1},
        {"a head that has never moved blocks only its cell", {12, 12}, {0, 0}, 1, 0},
    };
    for (const Case& k : cases) {
        for (int other : {1, 2}) {
            Partie p = scene({9, 4});
            poser(p.jeu.tetes[0], {6, 5}, {6, 5});
            // The third head stays on its start cell in the house, off both ways tried. A previous
            // cell of (0, 0) blocks nothing because maze cells count from 1.
            poser(p.jeu.tetes[other], k.other, k.other_prec);
            chercher_chemin(p.jeu, 0);
            EXPECT_EQ(std::pair(p.jeu.tetes[0].dx, p.jeu.tetes[0].dy), std::pair(k.dx, k.dy))
                << k.what << ", other head " << other + 1;
        }
    }
    // Both ways blocked by heads: stuck.
    Partie p = scene({9, 4});
    // The player is up and to the right, so the two candidates are (7, 5) and (6, 4). Once both
    // are taken there is no third try.
    poser(p.jeu.tetes[1], {7, 5}, {7, 5});
    poser(p.jeu.tetes[2], {6, 4}, {6, 3});
    poser(p.jeu.tetes[0], {6, 5}, {5, 5});
    p.jeu.tetes[0].bouge = true;
    chercher_chemin(p.jeu, 0);
    EXPECT_FALSE(p.jeu.tetes[0].bouge);
}

TEST(PathChoice, CornerModeAimsAtTheTargetAndFlipsBackWhenStuck) {
    Partie p = scene({12, 12});
    Tete& t = p.jeu.tetes[2];
    poser(t, {8, 5}, {8, 5});
    // The player at (12, 12) lies right and below, so a step to the left proves that the corner
    // target is followed instead.
    t.mode = -1;
    t.cible_x = 0;
    t.cible_y = 0;
    chercher_chemin(p.jeu, 2);
    EXPECT_EQ(std::pair(t.dx, t.dy), xy(-1, 0));
    // Against the wall at the left of row 4 and the top: stuck, hunting again, new corner.
    poser(t, {4, 4}, {4, 4});
    t.bouge = true;
    chercher_chemin(p.jeu, 2);
    EXPECT_FALSE(t.bouge);
    EXPECT_EQ(t.mode, 1);
    EXPECT_EQ(std::pair(t.cible_x, t.cible_y), xy(14, 12));
}

TEST(CornerChoice, PicksTheQuarterDiagonallyOpposite) {
    struct Case {
        Cell head;
        nombre cx, cy;
    };
    // The split falls between columns 7 and 8 and between rows 6 and 7: (7, 6) gives (14, 12),
    // while one column further (8, 6) gives (0, 12).
    const Case cases[] = {{{7, 6}, 14, 12}, {{8, 6}, 0, 12},  {{7, 7}, 14, 0},
                          {{8, 7}, 0, 0},   {{2, 2}, 14, 12}, {{14, 12}, 0, 0}};
    for (const Case& k : cases) {
        Partie p;
        poser(p.jeu.tetes[1], k.head, k.head);
        nouvelle_cible(p.jeu, 1);
        EXPECT_EQ(std::pair(p.jeu.tetes[1].cible_x, p.jeu.tetes[1].cible_y), std::pair(k.cx, k.cy))
            << k.head.c << "," << k.head.r;
    }
}

}  // namespace
}  // namespace gobix::testing
