/*
 * Paints the player's glide between two cells, erasing first and then drawing one sub-step further
 * on.
 */
#include "player/player.h"

namespace gobix {

void efface_gobix2(Jeu& jeu) {
    peindre_case(jeu, Picture::Image_sol, jeu.gobix_x_prec, jeu.gobix_y_prec);
    peindre_case(jeu, Picture::Image_sol, jeu.gobix_x, jeu.gobix_y);
}

void affiche_gobix2(Jeu& jeu) {
    // Going right from column 5, pas_x becomes 1 and x is 5 * 32 + 8 = 168; the fourth call gives
    // 192, column 6 exactly.
    jeu.pas_x += jeu.gobix_x - jeu.gobix_x_prec;
    jeu.pas_y += jeu.gobix_y - jeu.gobix_y_prec;
    const nombre x = jeu.gobix_x_prec * kTile + jeu.pas_x * kSubStep;
    const nombre y = jeu.gobix_y_prec * kTile + jeu.pas_y * kSubStep;
    jeu.fenetre.paint_picture(Picture::image_gobix, static_cast<int>(x), static_cast<int>(y));
}

}  // namespace gobix
