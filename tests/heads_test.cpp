/*
 * Drives the timer handlers by hand and checks how heads move, repair the cells they cross, catch
 * the player and trigger a reset. Timer2, Timer3 and Timer4 move heads 1, 2 and 3, and Timer1
 * moves the player, so the order of the calls decides who reaches a cell first. A head takes its
 * new cell in the grid on the first of four sub-steps, while its picture catches up over the rest.
 * The fixture records paints and sound commands in order, and oublier clears that record so that a
 * test sees just the ticks that follow.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "heads/heads.h"
#include "player/player.h"

namespace gobix::testing {
namespace {

const std::string D = "/home/joueur/gobix";

// A loaded game with head 1 resting on (c, r) and the player resting on (pc, pr).
Partie scene(nombre c, nombre r, nombre pc, nombre pr) {
    Partie p;
    p.charger();
    Tete& t = p.jeu.tetes[0];
    // Equal current and previous cells put the head at rest, so its next tick chooses a new
    // direction.
    t.x = t.x_prec = c;
    t.y = t.y_prec = r;
    p.jeu.gobix_x = pc;
    p.jeu.gobix_y = pr;
    return p;
}

TEST(HeadStep, CrossesACellInFourSubStepsWithThreePaintsEach) {
    Partie p = scene(6, 5, 9, 5);
    p.jeu.tetes[0].dessous = code_gomme;  // it arrived on this dot
    for (int s = 1; s <= 4; ++s) {
        p.oublier();
        Timer2_Timer(p.jeu);
        // Each sub-step repaints the cell left, then the cell entered, then the head on top.
        // Another order would wipe out part of the head. The picture advances 8 pixels a time, so
        // at s = 4 it stands 32 pixels on, exactly on column 7.
        const std::vector<Paint> expected = {cell(Picture::Image_gomme_bleue, 6, 5),
                                             cell(Picture::Image_gomme_bleue, 7, 5),
                                             {Picture::Image_tete1, 6 * 32 + 8 * s, 5 * 32}};
        EXPECT_EQ(p.paints(), expected) << "sub-step " << s;
    }
    const Tete& t = p.jeu.tetes[0];
    EXPECT_FALSE(t.bouge);
    EXPECT_EQ(std::pair(t.x, t.y), xy(7, 5));
    EXPECT_EQ(t.dessous, code_gomme);
    // The grid is indexed row first, so grille(5, 7) is the cell written (7, 5) elsewhere.
    EXPECT_EQ(p.jeu.grille(5, 7), code_gomme);  // heads eat nothing
}

TEST(HeadStep, OnArrivalRemembersTheCodeOfTheCellReached) {
    Partie p = scene(6, 5, 9, 5);
    p.jeu.tetes[0].dessous = code_gomme;  // it stands on a dot...
    p.jeu.grille(5, 7) = code_vide;       // ...and the cell ahead was eaten
    // Four ticks finish the crossing; the memory in dessous is compared only once the head has
    // arrived.
    for (int s = 0; s < 4; ++s) {
        Timer2_Timer(p.jeu);
    }
    EXPECT_EQ(p.jeu.tetes[0].dessous, code_vide);
    // The cell is repaired from that memory when the head leaves it, whatever the grid says now.
    p.jeu.grille(5, 7) = code_gomme;
    p.oublier();
    Timer2_Timer(p.jeu);
    // The fifth tick starts the next crossing, and its first paint is the cell being left. It
    // shows floor because dessous was taken on arrival, although the grid holds a dot again.
    EXPECT_EQ(p.paints().at(0), cell(Picture::Image_sol, 7, 5));
}

TEST(HeadStep, ALeftOrUpMoveEndsAtMinusFour) {
    Partie p = scene(6, 5, 4, 5);
    for (int s = 0; s < 4; ++s) {
        Timer2_Timer(p.jeu);
    }
    // The sub-step counter runs with the sign of the direction, here down to -4, and keeps that
    // last value while the head rests. The end of a move must therefore be recognised on both
    // signs.
    EXPECT_EQ(p.jeu.tetes[0].pas_x, -4);
    EXPECT_FALSE(p.jeu.tetes[0].bouge);
    EXPECT_EQ(p.jeu.tetes[0].x, 5);
}

TEST(HeadStep, AStuckHeadIsNotDrawnAndItsPreviousCellBecomesItsOwn) {
    Partie p = scene(5, 6, 8, 6);  // a wall between it and the player in its row
    Timer2_Timer(p.jeu);
    EXPECT_TRUE(p.paints().empty());
    const Tete& t = p.jeu.tetes[0];
    EXPECT_EQ(std::pair(t.x_prec, t.y_prec), xy(5, 6));
    EXPECT_EQ(std::pair(t.x, t.y), xy(5, 6));
    EXPECT_FALSE(t.bouge);
}

TEST(HeadRepair, PaintsTheLeftCellFromMemoryAndTheEnteredCellFromTheGrid) {
    Partie p = scene(6, 5, 9, 5);
    p.jeu.tetes[0].dessous = code_gomme;
    Timer2_Timer(p.jeu);             // sub-step 1 towards (7, 5)
    // The two cells get different sources: the one behind still shows the remembered dot, while
    // the one ahead follows the grid and turns to floor.
    p.jeu.grille(5, 6) = code_vide;  // the dot behind it is eaten meanwhile...
    p.jeu.grille(5, 7) = code_vide;  // ...and so is the one ahead
    p.oublier();
    Timer2_Timer(p.jeu);
    const std::vector<Paint> expected = {cell(Picture::Image_gomme_bleue, 6, 5),
                                         cell(Picture::Image_sol, 7, 5),
                                         {Picture::Image_tete1, 6 * 32 + 16, 5 * 32}};
    EXPECT_EQ(p.paints(), expected);
}

TEST(HeadRepair, TheBonusCellShowsTheLevelsBonusThenFloorFromLevelFour) {
    for (int niveau : {0, 2, 3, 4, 6}) {
        Partie p;
        // The level is set before loading, so the whole setup already runs with it.
        p.jeu.niveau = static_cast<int16>(niveau);
        p.charger();
        Tete& t = p.jeu.tetes[0];
        t.x = t.x_prec = 7;
        t.y = t.y_prec = 10;
        p.jeu.gobix_x = 12;
        p.jeu.gobix_y = 10;
        Timer2_Timer(p.jeu);
        // Index 1 is the cell entered, painted after the cell left and before the head. The player
        // in the same row at column 12 draws the head from (7, 10) onto the bonus at (8, 10).
        EXPECT_EQ(p.paints().at(1), cell(image_bonus(niveau), 8, 10)) << "level " << niveau;
    }
}

TEST(Capture, AHeadEnteringARestingPlayersCellCatchesItAtItsNextTick) {
    Partie p = scene(6, 5, 7, 5);
    // The first tick already moves the head's cell to column 7, but the catch is tested at the
    // start of a tick, so the life goes on the second one.
    Timer2_Timer(p.jeu);
    EXPECT_EQ(p.jeu.vies, 3);
    EXPECT_EQ(p.jeu.tetes[0].x, 7);
    Timer2_Timer(p.jeu);
    EXPECT_EQ(p.jeu.vies, 2);
}

TEST(Capture, APlayerEnteringARestingHeadsCellIsCaughtAtThatHeadsNextTick) {
    Partie p = scene(7, 5, 6, 5);
    p.jeu.tetes[0].bouge = false;
    Form_KeyDown(p.jeu, kToucheDroite, 0);
    Timer1_Timer(p.jeu);
    // The player's own tick takes no life, even though both now share (7, 5). The head's next tick
    // does it.
    EXPECT_EQ(p.jeu.vies, 3);
    Timer2_Timer(p.jeu);
    EXPECT_EQ(p.jeu.vies, 2);
    EXPECT_EQ(std::pair(p.jeu.gobix_x, p.jeu.gobix_y), xy(9, 2));
}

TEST(Capture, AHeadAndThePlayerSwappingCellsPassThroughEachOther) {
    Partie p = scene(7, 5, 6, 5);
    // After this tick the head's cell is (6, 5), the same as the player's. The player's tick then
    // moves it on to (7, 5) before the head looks again, so the cells never match at a check.
    Timer2_Timer(p.jeu);  // the head starts entering (6, 5)
    Form_KeyDown(p.jeu, kToucheDroite, 0);
    Timer1_Timer(p.jeu);  // the player starts entering (7, 5)
    for (int i = 0; i < 3; ++i) {
        Timer2_Timer(p.jeu);
        Timer1_Timer(p.jeu);
    }
    EXPECT_EQ(p.jeu.vies, 3);
    EXPECT_EQ(p.jeu.tetes[0].x, 6);
    EXPECT_EQ(p.jeu.gobix_x, 7);
}

TEST(Capture, OneEncounterCostsOneLife) {
    Partie p = scene(6, 5, 7, 5);
    p.jeu.tetes[1].x = 8;  // head 2 next to the player as well
    p.jeu.tetes[1].y = 5;
    p.jeu.tetes[1].x_prec = 8;
    p.jeu.tetes[1].y_prec = 5;
    Timer2_Timer(p.jeu);
    Timer3_Timer(p.jeu);
    // The reset sends the heads and the player back to separate start cells, so the ticks of heads
    // 2 and 3 that follow find nobody to catch.
    Timer2_Timer(p.jeu);  // caught: everyone back on the start cells
    Timer3_Timer(p.jeu);
    Timer4_Timer(p.jeu);
    EXPECT_EQ(p.jeu.vies, 2);
}

TEST(Reset, TakesAnIconRepaintsTheMazeAsItIsAndPutsTheActorsBack) {
    Partie p = scene(6, 5, 7, 5);
    p.jeu.grille(2, 2) = code_vide;  // an eaten dot stays eaten
    p.jeu.dir_x = 1;
    p.jeu.partie_lancee = true;
    p.jeu.tetes[1].mode = -1;
    p.jeu.tetes[2].bouge = true;
    // Set after loading, so the repaint has to use the present level: the bonus is drawn with the
    // third picture.
    p.jeu.niveau = 2;
    Timer2_Timer(p.jeu);
    p.oublier();
    Timer2_Timer(p.jeu);

    EXPECT_EQ(p.jeu.vies, 2);
    EXPECT_EQ(p.commands(), (std::vector<std::string>{"stop " + D + "\\gobixone\\short34.wav",
                                                      "play " + D + "\\gobixone\\silly.wav wait",
                                                      "play " + D + "\\gobixone\\short34.wav "}));
    const std::vector<Paint> paints = p.paints();
    // One floor paint over the lost icon, 15 by 13 cells, then three heads and the player.
    ASSERT_EQ(paints.size(), 1u + 195u + 4u);
    // Icons sit at 48, 80 and 112 pixels, so going from three lives to two covers the one at 112.
    EXPECT_EQ(paints[0], (Paint{Picture::Image_sol, 3 * 32 + 16, 0}));
    std::size_t i = 1;
    for (int r = 1; r <= kLignes; ++r) {
        for (int c = 1; c <= kColonnes; ++c, ++i) {
            EXPECT_EQ(paints[i], cell(*image_de_case(p.jeu.grille(r, c), 2), c, r));
        }
    }
    // Row 1 fills indexes 1 to 15 and row 2 starts at 16, so column 2 of row 2 is index 17.
    EXPECT_EQ(paints[1 + 15 + 1], cell(Picture::Image_sol, 2, 2));
    EXPECT_EQ(paints[1 + 9 * 15 + 7], cell(Picture::Image_bonus3, 8, 10));
    EXPECT_EQ(paints[196], cell(Picture::Image_tete1, 7, 8));
    EXPECT_EQ(paints[197], cell(Picture::Image_tete2, 9, 8));
    EXPECT_EQ(paints[198], cell(Picture::Image_tete3, 8, 8));
    EXPECT_EQ(paints[199], cell(Picture::image_gobix, 9, 2));

    EXPECT_EQ(p.jeu.dir_x, 0);
    // A capture does not stop a game that has begun, unlike the setup of a level, which clears
    // this flag.
    EXPECT_TRUE(p.jeu.partie_lancee);
    EXPECT_EQ(p.jeu.tetes[1].mode, 1);
    EXPECT_FALSE(p.jeu.tetes[2].bouge);
    EXPECT_EQ(std::pair(p.jeu.tetes[0].x, p.jeu.tetes[0].y), xy(7, 8));
    EXPECT_EQ(p.jeu.niveau, 2);
}

TEST(Reset, TheFourthCaptureStartsANewGameAndKeepsTheLostScoreAsRecord) {
    Partie p = scene(6, 5, 7, 5);
    p.jeu.niveau = 6;
    p.jeu.score = 2340;
    p.fenetre.set_text(TextBox::Text1, "2340");
    // No life is left in reserve, so the next catch ends the game instead of costing an icon.
    p.jeu.vies = 0;
    for (Timer t : {Timer::Timer2, Timer::Timer3, Timer::Timer4}) {
        // Speeds at the floor make the return to the starting intervals visible.
        p.fenetre.set_interval(t, 100);
    }
    Timer2_Timer(p.jeu);
    p.oublier();
    Timer2_Timer(p.jeu);

    const std::vector<std::string> commands = p.commands();
    const std::vector<std::string> expected_start = {
        "stop " + D + "\\gobixone\\short34.wav", "stop " + D + "\\gobixone\\silly.wav ",
        "stop " + D + "\\gobixone\\short11.wav ", "play " + D + "\\gobixone\\Halleluj.wav wait",
        "play " + D + "\\gobixone\\short34.wav "};
    EXPECT_EQ(commands, expected_start);
    // No icon painted over: the first paint after the sound is the new game's first icon.
    const std::vector<Paint> paints = p.paints();
    EXPECT_EQ(paints.at(0), (Paint{Picture::image_gobix, 48, 0}));
    // Three icons and the 195 cells; the actors come with the cells of the layout and get no
    // paints of their own, as they do after an ordinary capture.
    EXPECT_EQ(paints.size(), 3u + 195u);
    EXPECT_EQ(p.jeu.vies, 3);
    EXPECT_EQ(p.jeu.niveau, 0);
    EXPECT_EQ(p.jeu.valeur_bonus, 50);
    EXPECT_EQ(p.jeu.score, 0);
    // The lost score has to reach the record before it is cleared to 0.
    EXPECT_EQ(p.jeu.record, 2340);
    EXPECT_EQ(p.fenetre.interval(Timer::Timer2), 250);
    EXPECT_EQ(p.fenetre.interval(Timer::Timer3), 200);
    EXPECT_EQ(p.fenetre.interval(Timer::Timer4), 225);
    // The text box keeps the old figure although the score itself is 0.
    EXPECT_EQ(p.fenetre.box_text[0], "2340");
    EXPECT_EQ(p.jeu.grille(2, 2), code_gomme);
}

}  // namespace
}  // namespace gobix::testing
