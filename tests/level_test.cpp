/*
 * Checks the setup of a level, the start of a new game, the speed-up of the heads and the passage
 * to the next level. initialise_niveau rebuilds the maze and paints it, nouvelle_partie restores
 * lives and intervals, accelerer shortens the intervals, and fin_de_niveau chains the tune, the
 * speed-up and the next setup. They share the Jeu state and the window's timer intervals, and each
 * resets just its own part, so several tests also check what must be left alone.
 */
#include <gtest/gtest.h>

#include <map>

#include "fixture.h"

namespace gobix::testing {
namespace {

TEST(LevelSetup, BuildsTheMazeAndPlacesTheActorsOnTheirStartCells) {
    Partie p;
    Form_Load(p.jeu);

    std::map<int, int> codes;
    for (int r = 1; r <= kLignes; ++r) {
        for (int c = 1; c <= kColonnes; ++c) {
            ++codes[p.jeu.grille(r, c)];
        }
    }
    // The counts add up to the 195 cells. The grid holds just these four codes, so the marks 4, 6,
    // 7 and 8 that give the actors' start cells in the layout are not stored in it.
    EXPECT_EQ(codes, (std::map<int, int>{{0, 89}, {1, 95}, {3, 10}, {9, 1}}));
    // The dot total has to equal the number of cells with code 0, since a level is complete when
    // that many are eaten.
    EXPECT_EQ(p.jeu.nb_gommes, 89);
    EXPECT_EQ(p.jeu.grille(10, 8), code_bonus);

    EXPECT_EQ(std::pair(p.jeu.gobix_x, p.jeu.gobix_y), xy(9, 2));
    // Head 3 starts between the other two, so the columns run 7, 9, 8 in head order.
    const std::array<std::pair<nombre, nombre>, 3> heads = {{{7, 8}, {9, 8}, {8, 8}}};
    for (int i = 0; i < kTetes; ++i) {
        const Tete& t = p.jeu.tetes[i];
        EXPECT_EQ(std::pair(t.x, t.y), heads[i]) << "head " << i + 1;
        EXPECT_EQ(std::pair(t.depart_x, t.depart_y), heads[i]) << "head " << i + 1;
        EXPECT_EQ(t.dessous, code_vide);
        EXPECT_FALSE(t.bouge);
    }
    EXPECT_EQ(p.jeu.tetes[1].mode, 1);
    EXPECT_EQ(p.jeu.tetes[2].mode, 1);
    EXPECT_FALSE(p.jeu.partie_lancee);
    EXPECT_EQ(p.jeu.vies, 3);
}

TEST(LevelSetup, PaintsTheLivesThenEveryCellInRowOrderThenStartsTheLevelSound) {
    // Zero and negative lives both draw no icon, and the maze must still be painted in full.
    for (nombre vies : {3, 1, 0, -1}) {
        Partie p;
        p.jeu.vies = vies;
        initialise_niveau(p.jeu);
        const std::vector<Paint> paints = p.paints();

        std::vector<Paint> expected;
        for (nombre i = 0; i < vies; ++i) {
            // Icons are 32 pixels apart from 48 on: 48, 80 and 112 for three lives.
            expected.push_back({Picture::image_gobix, static_cast<int>(48 + 32 * i), 0});
        }
        for (int r = 1; r <= kLignes; ++r) {
            for (int c = 1; c <= kColonnes; ++c) {
                // The layout strings count from 0 and the cells from 1, hence the shift by one on
                // both axes.
                const char code = lignes[r - 1][c - 1];
                const Picture pic = code == '1'   ? Picture::Image_Mur
                                    : code == '0' ? Picture::Image_gomme_bleue
                                    : code == '3' ? Picture::Image_sol
                                    : code == '4' ? Picture::image_gobix
                                    : code == '7' ? Picture::Image_tete1
                                    : code == '6' ? Picture::Image_tete2
                                    : code == '8' ? Picture::Image_tete3
                                                  : Picture::Image_bonus1;
                expected.push_back(cell(pic, c, r));
            }
        }
        EXPECT_EQ(paints, expected) << "vies " << vies;
        ASSERT_FALSE(p.fenetre.events.empty());
        EXPECT_EQ(p.fenetre.events.back().text, "play /home/joueur/gobix\\gobixone\\short34.wav ");
        // The level sound is the one command sent, and it comes after the last paint.
        EXPECT_EQ(p.count(Recorded::Kind::send), 1);
    }
}

TEST(LevelSetup, PricesAndPaintsTheBonusByLevel) {
    struct Case {
        int niveau;
        Picture pic;
        nombre valeur;
    };
    const Case cases[] = {{0, Picture::Image_bonus1, 50}, {1, Picture::Image_bonus2, 60},
                          {2, Picture::Image_bonus3, 70}, {3, Picture::Image_bonus4, 100},
                          {4, Picture::Image_sol, 100},   {9, Picture::Image_sol, 100}};
    Partie p;
    for (const Case& k : cases) {
        p.jeu.niveau = static_cast<int16>(k.niveau);
        p.oublier();
        initialise_niveau(p.jeu);
        const std::vector<Paint> paints = p.paints();
        EXPECT_NE(std::find(paints.begin(), paints.end(), cell(k.pic, 8, 10)), paints.end())
            << "level " << k.niveau;
        EXPECT_EQ(p.jeu.valeur_bonus, k.valeur) << "level " << k.niveau;
        // From level 4 on the bonus looks like floor, yet its cell keeps the bonus code and its
        // price stays 100.
        EXPECT_EQ(p.jeu.grille(10, 8), code_bonus) << "level " << k.niveau;
    }
}

TEST(LevelSetup, RaisesTheHighScoreOnlyForAGreaterScore) {
    struct Case {
        nombre record, score, expected;
    };
    // An equal score changes nothing. The large values go past 32767, so neither figure may be cut
    // down to 16 bits.
    const Case cases[] = {{0, 0, 0},       {500, 500, 500},       {500, 499, 500},
                          {500, 510, 510}, {32767, 40000, 40000}, {40000, 1000000, 1000000}};
    for (const Case& k : cases) {
        Partie p;
        p.jeu.record = k.record;
        p.jeu.score = k.score;
        initialise_niveau(p.jeu);
        EXPECT_EQ(p.jeu.record, k.expected) << k.record << " vs " << k.score;
        EXPECT_EQ(p.jeu.score, k.score);
    }
}

TEST(LevelSetup, ResetsTheLevelStateButKeepsStepsAndPreviousCells) {
    Partie p;
    Form_Load(p.jeu);
    p.jeu.dir_x = 1;
    p.jeu.partie_lancee = true;
    p.jeu.gobix_bouge = true;
    p.jeu.gobix_x_prec = 5;
    p.jeu.pas_x = 3;
    p.jeu.tetes[2].bouge = true;
    p.jeu.tetes[2].dessous = code_gomme;
    p.jeu.tetes[1].mode = -1;
    p.jeu.tetes[1].cible_x = 14;
    p.jeu.grille(2, 2) = code_vide;
    p.jeu.gommes_mangees = 7;

    // The values set above all differ from a fresh level, so each one shows whether the setup
    // touched it.
    initialise_niveau(p.jeu);
    EXPECT_EQ(p.jeu.dir_x, 0);
    EXPECT_FALSE(p.jeu.partie_lancee);
    EXPECT_FALSE(p.jeu.gobix_bouge);
    EXPECT_FALSE(p.jeu.tetes[2].bouge);
    EXPECT_EQ(p.jeu.tetes[2].dessous, code_vide);
    EXPECT_EQ(p.jeu.tetes[1].mode, 1);
    EXPECT_EQ(p.jeu.grille(2, 2), code_gomme);
    // Left for their owners to reset.
    EXPECT_EQ(p.jeu.gobix_x_prec, 5);
    EXPECT_EQ(p.jeu.pas_x, 3);
    EXPECT_EQ(p.jeu.tetes[1].cible_x, 14);
    EXPECT_EQ(p.jeu.gommes_mangees, 7);
}

TEST(NewGame, SetsLivesDotsAndTheHeadsStartingIntervals) {
    Partie p;
    p.jeu.vies = -1;
    p.jeu.gommes_mangees = 12;
    p.jeu.niveau = 5;
    p.jeu.score = 990;
    nouvelle_partie(p.jeu);
    EXPECT_EQ(p.jeu.vies, 3);
    EXPECT_EQ(p.jeu.gommes_mangees, 0);
    EXPECT_EQ(p.fenetre.interval(Timer::Timer2), 250);
    EXPECT_EQ(p.fenetre.interval(Timer::Timer3), 200);
    EXPECT_EQ(p.fenetre.interval(Timer::Timer4), 225);
    // The level and the score are not cleared here, so a caller that starts over after a lost game
    // has to see to them separately.
    EXPECT_EQ(p.jeu.niveau, 5);
    EXPECT_EQ(p.jeu.score, 990);
}

TEST(SpeedUp, ShortensEachHeadBy20MsPerLevelDownTo100) {
    // Columns are heads 1, 2 and 3. At level 6 head 3 has 225 - 120 = 105, and at level 7 it would
    // have 85, so it stays at 100. Head 2 gets to the floor first, at level 5.
    const int expected[9][3] = {{250, 200, 225}, {230, 180, 205}, {210, 160, 185},
                                {190, 140, 165}, {170, 120, 145}, {150, 100, 125},
                                {130, 100, 105}, {110, 100, 100}, {100, 100, 100}};
    Partie p;
    nouvelle_partie(p.jeu);
    for (int level = 0; level <= 8; ++level) {
        EXPECT_EQ(p.fenetre.interval(Timer::Timer2), expected[level][0]) << "level " << level;
        EXPECT_EQ(p.fenetre.interval(Timer::Timer3), expected[level][1]) << "level " << level;
        EXPECT_EQ(p.fenetre.interval(Timer::Timer4), expected[level][2]) << "level " << level;
        // Runs after the check, so row 0 is the new game's speed and row n the speed after n
        // calls.
        accelerer(p.jeu);
    }
    accelerer(p.jeu);
    EXPECT_EQ(p.fenetre.interval(Timer::Timer2), 100);
    nouvelle_partie(p.jeu);
    EXPECT_EQ(p.fenetre.interval(Timer::Timer2), 250);
    EXPECT_EQ(p.fenetre.interval(Timer::Timer4), 225);
}

TEST(SpeedUp, ReadsSubtractsStoresThenStoresTheFloorAgainAtOrBelow100) {
    Partie p;
    p.fenetre.set_interval(Timer::Timer2, 120);
    p.fenetre.set_interval(Timer::Timer3, 110);
    p.fenetre.set_interval(Timer::Timer4, 100);
    p.oublier();
    // Each interval is stored lowered by 20, then stored again as 100 if the result is 100 or
    // less: 120 gives 100 and 100, 110 gives 90 and 100. An interval may thus lie under the floor
    // for a moment between two stores.
    accelerer(p.jeu);
    std::vector<std::pair<Timer, int>> stored;
    // Takes every event recorded, so a paint or a sound command during the speed-up would also
    // break the comparison.
    for (const Recorded& e : p.fenetre.events) {
        stored.emplace_back(e.timer, e.ms);
    }
    const std::vector<std::pair<Timer, int>> expected = {
        {Timer::Timer2, 100}, {Timer::Timer2, 100}, {Timer::Timer3, 90},
        {Timer::Timer3, 100}, {Timer::Timer4, 80},  {Timer::Timer4, 100}};
    EXPECT_EQ(stored, expected);
}

TEST(LevelComplete, PlaysTheTuneThenSpeedsUpThenSetsUpTheNextLevel) {
    Partie p;
    p.charger();
    // All 89 dots are eaten, the state in which a level ends.
    p.jeu.gommes_mangees = 89;
    p.jeu.score = 1200;
    fin_de_niveau(p.jeu);

    EXPECT_EQ(p.jeu.niveau, 1);
    EXPECT_EQ(p.jeu.gommes_mangees, 0);
    EXPECT_EQ(p.jeu.record, 1200);
    EXPECT_EQ(p.jeu.valeur_bonus, 60);
    EXPECT_EQ(p.jeu.vies, 3);
    const auto& ev = p.fenetre.events;
    ASSERT_GE(ev.size(), 9u);
    EXPECT_EQ(ev[0].text, "stop /home/joueur/gobix\\gobixone\\short34.wav");
    EXPECT_EQ(ev[1].text, "stop /home/joueur/gobix\\gobixone\\silly.wav ");
    EXPECT_EQ(ev[2].text, "play /home/joueur/gobix\\gobixone\\short11.wav wait");
    EXPECT_EQ(ev[3].kind, Recorded::Kind::interval);
    // Head 1 goes from 250 to 230. No interval is near the floor, so each head makes a single
    // store, and events 3 to 5 belong to heads 1, 2 and 3.
    EXPECT_EQ(ev[3].ms, 230);
    EXPECT_EQ(ev[5].kind, Recorded::Kind::interval);
    EXPECT_EQ(ev[5].ms, 205);
    // The paints of the next level follow directly on the third interval, so the new speeds are in
    // place before the maze appears.
    EXPECT_EQ(ev[6].kind, Recorded::Kind::paint);  // the next level's first lives icon
    EXPECT_EQ(ev[6].x, 48);
    EXPECT_EQ(ev.back().text, "play /home/joueur/gobix\\gobixone\\short34.wav ");
}

}  // namespace
}  // namespace gobix::testing
