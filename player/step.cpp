/*
 * Moves the player on Timer1's ticks: a tick at rest may start a step, and that tick and the three
 * after it each draw a quarter of the glide. Timer5 shows the record once a key has been pressed.
 */
#include <cstdlib>
#include <string>

#include "game/level.h"
#include "player/player.h"

namespace gobix {

namespace {

// Works on the cell the player is entering, so commencer_un_pas must store the new position first.
// Emptying the cell keeps it from being counted twice.
void manger(Jeu& jeu) {
    int16& cell = jeu.grille(jeu.gobix_y, jeu.gobix_x);
    if (cell == code_gomme) {
        jeu.score += 10;
        jeu.fenetre.set_text(TextBox::Text1, std::to_string(jeu.score));
        cell = code_vide;
        jeu.gommes_mangees = static_cast<int16>(jeu.gommes_mangees + 1);
        jouer_son(jeu.fenetre, 1);
    } else if (cell == code_bonus) {
        jeu.score += jeu.valeur_bonus;
        jeu.fenetre.set_text(TextBox::Text1, std::to_string(jeu.score));
        cell = code_vide;
        jouer_son(jeu.fenetre, 2);
    }
}

// Starts a step in the requested direction unless none is requested or a wall is ahead.
void commencer_un_pas(Jeu& jeu) {
    const nombre nx = jeu.gobix_x + jeu.dir_x;
    const nombre ny = jeu.gobix_y + jeu.dir_y;
    if (nx == jeu.gobix_x && ny == jeu.gobix_y) {
        return;
    }
    // The grid takes the row first. The direction stays requested, so the next tick tries again.
    if (jeu.grille(ny, nx) == code_mur) {
        return;
    }
    jeu.gobix_bouge = true;
    jeu.gobix_x_prec = jeu.gobix_x;
    jeu.gobix_y_prec = jeu.gobix_y;
    jeu.gobix_x = nx;
    jeu.gobix_y = ny;
    jeu.pas_x = 0;
    jeu.pas_y = 0;
    manger(jeu);
}

}  // namespace

void Timer1_Timer(Jeu& jeu) {
    if (!jeu.gobix_bouge) {
        // Tested only at rest, so the glide onto the last dot is drawn to its end before the level
        // finishes.
        if (jeu.gommes_mangees == jeu.nb_gommes) {
            fin_de_niveau(jeu);
            return;
        }
        commencer_un_pas(jeu);
    }
    if (jeu.gobix_bouge) {
        efface_gobix2(jeu);
        affiche_gobix2(jeu);
        // Four sub-steps of 8 pixels make the 32 of a cell; the absolute value covers steps left
        // and up.
        if (std::abs(jeu.pas_x) == 4 || std::abs(jeu.pas_y) == 4) {
            jeu.gobix_bouge = false;
        }
    }
}

void Timer5_Timer(Jeu& jeu) {
    if (jeu.partie_lancee) {
        jeu.fenetre.enable(TextBox::Text1);
        jeu.fenetre.enable(TextBox::Text3);
        jeu.fenetre.set_text(TextBox::Text3, std::to_string(jeu.record));
    }
}

}  // namespace gobix
