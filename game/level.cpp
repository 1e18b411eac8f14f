/*
 * Puts the game's state at the start of a game or of a level, painting the board as it goes.
 * Form_Load resets the lives and head timers, then builds the level; fin_de_niveau keeps lives and
 * score, speeds the heads up and builds the next one. One pass over the layout fills the grid,
 * counts the dots and places the actors.
 */
#include "game/level.h"

namespace gobix {

namespace {

constexpr std::array<Timer, kTetes> kTimersDesTetes = {Timer::Timer2, Timer::Timer3, Timer::Timer4};
constexpr std::array<int, kTetes> kIntervallesDeDepart = {250, 200, 225};
constexpr int kPasDAcceleration = 20;
constexpr int kIntervalleMinimal = 100;

void peindre_vies(Jeu& jeu) {
    for (nombre i = 0; i < jeu.vies; ++i) {
        jeu.fenetre.paint_picture(Picture::image_gobix, static_cast<int>((i + 1) * kTile + 16), 0);
    }
}

void placer_tete(Jeu& jeu, int numero, nombre c, nombre r) {
    Tete& tete = jeu.tetes[numero];
    tete.x = c;
    tete.y = r;
    tete.depart_x = c;
    tete.depart_y = r;
}

// `cell` refers into the grid, so a start code is stored first and then replaced by code_vide once
// its actor is placed; setup leaves only 0, 1, 3 and 9 in the grid.
void construire_case(Jeu& jeu, nombre r, nombre c, int16 valeur) {
    int16& cell = jeu.grille(r, c);
    cell = valeur;
    switch (valeur) {
        case code_mur:
            peindre_case(jeu, Picture::Image_Mur, c, r);
            break;
        case code_gomme:
            peindre_case(jeu, Picture::Image_gomme_bleue, c, r);
            jeu.nb_gommes += 1;
            break;
        case code_vide:
            peindre_case(jeu, Picture::Image_sol, c, r);
            break;
        case code_depart_gobix:
            peindre_case(jeu, Picture::image_gobix, c, r);
            jeu.gobix_x = c;
            jeu.gobix_y = r;
            jeu.depart_gobix_x = c;
            jeu.depart_gobix_y = static_cast<int16>(r);
            cell = code_vide;
            break;
        case code_bonus:
            peindre_case(jeu, image_bonus(jeu.niveau), c, r);
            // Keeps the index within the four values; from niveau 4 on, valeur_bonus stays as it
            // was.
            if (jeu.niveau <= 3) {
                constexpr std::array<nombre, 4> valeurs = {50, 60, 70, 100};
                jeu.valeur_bonus = valeurs[jeu.niveau];
            }
            break;
        case code_depart_tete1:
            peindre_case(jeu, Picture::Image_tete1, c, r);
            placer_tete(jeu, 0, c, r);
            cell = code_vide;
            break;
        case code_depart_tete2:
            peindre_case(jeu, Picture::Image_tete2, c, r);
            placer_tete(jeu, 1, c, r);
            cell = code_vide;
            break;
        case code_depart_tete3:
            peindre_case(jeu, Picture::Image_tete3, c, r);
            placer_tete(jeu, 2, c, r);
            cell = code_vide;
            break;
        default:
            break;
    }
}

}  // namespace

void Form_Load(Jeu& jeu) {
    nouvelle_partie(jeu);
    initialise_niveau(jeu);
}

void nouvelle_partie(Jeu& jeu) {
    jeu.vies = 3;
    jeu.gommes_mangees = 0;
    // Also undoes the speed-ups of an earlier game.
    for (int i = 0; i < kTetes; ++i) {
        jeu.fenetre.set_interval(kTimersDesTetes[i], kIntervallesDeDepart[i]);
    }
}

void initialise_niveau(Jeu& jeu) {
    jeu.dir_x = 0;
    jeu.dir_y = 0;
    jeu.nb_gommes = 0;
    for (Tete& tete : jeu.tetes) {
        tete.dessous = code_vide;
    }
    jeu.gobix_bouge = false;
    for (Tete& tete : jeu.tetes) {
        tete.bouge = false;
    }
    if (jeu.score > jeu.record) {
        jeu.record = jeu.score;
    }
    jeu.partie_lancee = false;
    jeu.tetes[1].mode = 1;
    jeu.tetes[2].mode = 1;
    peindre_vies(jeu);
    for (nombre r = 1; r <= kLignes; ++r) {
        for (nombre c = 1; c <= kColonnes; ++c) {
            // The layout counts from 0 and the grid from 1: row 8, column 7 reads lignes[7][6],
            // which is '7', so head 1 starts there.
            construire_case(jeu, r, c, static_cast<int16>(lignes[r - 1][c - 1] - '0'));
        }
    }
    jouer_son(jeu.fenetre, 4);
}

// Starting from 250, the seventh call leaves 110; the eighth gives 90, which is raised to 100.
void accelerer(Jeu& jeu) {
    for (Timer timer : kTimersDesTetes) {
        jeu.fenetre.set_interval(timer, jeu.fenetre.interval(timer) - kPasDAcceleration);
        if (jeu.fenetre.interval(timer) <= kIntervalleMinimal) {
            jeu.fenetre.set_interval(timer, kIntervalleMinimal);
        }
    }
}

void fin_de_niveau(Jeu& jeu) {
    jeu.gommes_mangees = 0;
    jouer_son(jeu.fenetre, 3);
    accelerer(jeu);
    // Raised before the level is built, because the bonus's picture and value depend on it.
    jeu.niveau = static_cast<int16>(jeu.niveau + 1);
    initialise_niveau(jeu);
}

}  // namespace gobix
