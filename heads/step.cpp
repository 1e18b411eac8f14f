/*
 * Runs a head's tick: the capture test, then one sub-step of its glide. A move takes four ticks,
 * the first of which also chooses the path.
 */
#include <cstdlib>

#include "heads/heads.h"

namespace gobix {

namespace {

void commencer_un_mouvement(Jeu& jeu, int numero) {
    Tete& tete = jeu.tetes[numero];
    // Set before the path choice, which clears it again when the head is stuck.
    tete.bouge = true;
    chercher_chemin(jeu, numero);
    // Also when the head is stuck: its previous cell then becomes its own cell.
    const nombre nx = tete.x + tete.dx;
    const nombre ny = tete.y + tete.dy;
    tete.x_prec = tete.x;
    tete.y_prec = tete.y;
    tete.x = nx;
    tete.y = ny;
    tete.pas_x = 0;
    tete.pas_y = 0;
}

}  // namespace

void tick_tete(Jeu& jeu, int numero) {
    Tete& tete = jeu.tetes[numero];
    // Compares logical cells, so a head captures from the cell it is still gliding into.
    if (tete.x == jeu.gobix_x && tete.y == jeu.gobix_y) {
        jeu.vies -= 1;
        initialise_2(jeu);
        return;
    }
    if (!tete.bouge) {
        commencer_un_mouvement(jeu, numero);
    }
    // Tested anew so that a fresh move paints its first sub-step in this same tick, while a stuck
    // head paints nothing.
    if (tete.bouge) {
        efface_tete(jeu, numero);
        affiche_tete(jeu, numero);
        if (std::abs(tete.pas_x) == 4 || std::abs(tete.pas_y) == 4) {
            tete.bouge = false;
            tete.dessous = jeu.grille(tete.y, tete.x);
        }
    }
}

void Timer2_Timer(Jeu& jeu) {
    tick_tete(jeu, 0);
}

void Timer3_Timer(Jeu& jeu) {
    tick_tete(jeu, 1);
}

void Timer4_Timer(Jeu& jeu) {
    tick_tete(jeu, 2);
}

}  // namespace gobix
