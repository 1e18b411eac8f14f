/*
 * Chooses the neighbouring cell a head enters next. The goal is the player's cell or, for heads 2
 * and 3 in mode -1, a corner; the head closes the column distance first, then the row distance.
 * When both steps are refused, those two heads swap goals, which counts from their next tick.
 */
#include "heads/heads.h"

namespace gobix {

namespace {

nombre signe(nombre v) {
    return (v > 0) - (v < 0);
}

// A gliding head holds two cells, the one it leaves and the one it enters.
bool occupe_par(const Tete& autre, nombre cx, nombre cy) {
    return (cx == autre.x_prec && cy == autre.y_prec) || (cx == autre.x && cy == autre.y);
}

// A zero step must be refused, or a head already in the goal's column would never try the
// vertical.
bool refuse(const Jeu& jeu, int numero, nombre cx, nombre cy, nombre pas) {
    const ProfilTete& profil = kProfilsTetes[numero];
    return jeu.grille(cy, cx) == code_mur || pas == 0 ||
           occupe_par(jeu.tetes[profil.autres[0]], cx, cy) ||
           occupe_par(jeu.tetes[profil.autres[1]], cx, cy);
}

}  // namespace

void chercher_chemin(Jeu& jeu, int numero) {
    Tete& tete = jeu.tetes[numero];
    const ProfilTete& profil = kProfilsTetes[numero];
    const bool vers_le_joueur = !profil.change_de_mode || tete.mode == 1;
    const nombre but_x = vers_le_joueur ? jeu.gobix_x : tete.cible_x;
    const nombre but_y = vers_le_joueur ? jeu.gobix_y : tete.cible_y;

    tete.dy = 0;
    tete.dx = signe(but_x - tete.x);
    if (!refuse(jeu, numero, tete.x + tete.dx, tete.y, tete.dx)) {
        return;
    }
    tete.dx = 0;
    tete.dy = signe(but_y - tete.y);
    if (!refuse(jeu, numero, tete.x, tete.y + tete.dy, tete.dy)) {
        return;
    }
    tete.dy = 0;
    tete.bouge = false;
    if (profil.change_de_mode) {
        tete.mode = -tete.mode;
        nouvelle_cible(jeu, numero);
    }
}

// The target only gives a direction, and the border wall stops the head before 0: from column 7,
// row 8 it becomes (14, 0).
void nouvelle_cible(Jeu& jeu, int numero) {
    Tete& tete = jeu.tetes[numero];
    // Compared with half the column and row counts, 7.5 and 6.5.
    tete.cible_x = 2 * tete.x < kColonnes ? kColonnes - 1 : 0;
    tete.cible_y = 2 * tete.y < kLignes ? kLignes - 1 : 0;
}

}  // namespace gobix
