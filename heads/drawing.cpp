/*
 * Moves a head on the screen. efface_tete must run before affiche_tete, since repairing the cells
 * afterwards would paint over the head.
 */
#include "heads/heads.h"

namespace gobix {

namespace {

void reparer_case(Jeu& jeu, int16 code, nombre c, nombre r) {
    if (auto image = image_de_case(code, jeu.niveau)) {
        peindre_case(jeu, *image, c, r);
    }
}

}  // namespace

void efface_tete(Jeu& jeu, int numero) {
    const Tete& tete = jeu.tetes[numero];
    reparer_case(jeu, tete.dessous, tete.x_prec, tete.y_prec);
    reparer_case(jeu, jeu.grille(tete.y, tete.x), tete.x, tete.y);
}

void affiche_tete(Jeu& jeu, int numero) {
    Tete& tete = jeu.tetes[numero];
    // The cell difference is the direction: going from column 7 to 8 adds 1 per call, so x is 7 *
    // kTile plus 1, 2, 3, then 4 sub-steps.
    tete.pas_x += tete.x - tete.x_prec;
    tete.pas_y += tete.y - tete.y_prec;
    const nombre x = tete.x_prec * kTile + tete.pas_x * kSubStep;
    const nombre y = tete.y_prec * kTile + tete.pas_y * kSubStep;
    jeu.fenetre.paint_picture(kProfilsTetes[numero].image, static_cast<int>(x),
                              static_cast<int>(y));
}

}  // namespace gobix
