/*
 * Resumes play after a capture, once tick_tete has taken the life off. If vies is still 0 or more,
 * the board is repainted from the grid as it stands, so eaten dots stay eaten and the level and
 * head speeds are kept. Below 0, a new game starts from level 0.
 */
#include "game/level.h"
#include "heads/heads.h"

namespace gobix {

namespace {

void repeindre_le_labyrinthe(Jeu& jeu) {
    for (nombre r = 1; r <= kLignes; ++r) {
        for (nombre c = 1; c <= kColonnes; ++c) {
            // An uneaten bonus shows the level's own picture, as at the level's start.
            if (auto image = image_de_case(jeu.grille(r, c), jeu.niveau)) {
                peindre_case(jeu, *image, c, r);
            }
        }
    }
}

void reprendre_la_vie(Jeu& jeu) {
    // Erases the life just lost: when vies drops from 3 to 2, this is the place where peindre_vies
    // painted the third picture.
    jeu.fenetre.paint_picture(Picture::Image_sol, static_cast<int>((1 + jeu.vies) * kTile + 16), 0);
    jouer_son(jeu.fenetre, 5);
    jeu.dir_x = 0;
    jeu.dir_y = 0;
    for (Tete& tete : jeu.tetes) {
        tete.dessous = code_vide;
    }
    jeu.gobix_bouge = false;
    for (Tete& tete : jeu.tetes) {
        tete.bouge = false;
    }
    jeu.tetes[1].mode = 1;
    jeu.tetes[2].mode = 1;
    // Comes before the actors are painted, as it would cover them.
    repeindre_le_labyrinthe(jeu);
    for (int numero = 0; numero < kTetes; ++numero) {
        Tete& tete = jeu.tetes[numero];
        peindre_case(jeu, kProfilsTetes[numero].image, tete.depart_x, tete.depart_y);
        tete.x = tete.depart_x;
        tete.y = tete.depart_y;
    }
    peindre_case(jeu, Picture::image_gobix, jeu.depart_gobix_x, jeu.depart_gobix_y);
    jeu.gobix_x = jeu.depart_gobix_x;
    jeu.gobix_y = jeu.depart_gobix_y;
    jouer_son(jeu.fenetre, 4);
}

void partie_perdue(Jeu& jeu) {
    jeu.niveau = 0;
    jouer_son(jeu.fenetre, 6);
    nouvelle_partie(jeu);
    initialise_niveau(jeu);
    // Cleared last, because initialise_niveau still compares the score with the record.
    jeu.score = 0;
}

}  // namespace

void initialise_2(Jeu& jeu) {
    // Starting from 3, vies reaches -1 at the fourth capture.
    if (jeu.vies >= 0) {
        reprendre_la_vie(jeu);
    } else {
        partie_perdue(jeu);
    }
}

}  // namespace gobix
