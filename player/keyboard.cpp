/*
 * Turns a key press into a requested direction, which Timer1_Timer reads only once the current
 * glide has ended; Escape closes the window instead.
 */
#include "player/player.h"

namespace gobix {

void Form_KeyDown(Jeu& jeu, int key_code, int /*shift*/) {
    // Set by every key that gets here, even one the switch ignores; Timer5_Timer waits for it.
    jeu.partie_lancee = true;
    switch (key_code) {
        case kToucheGauche:
            jeu.dir_x = -1, jeu.dir_y = 0;
            break;
        case kToucheDroite:
            jeu.dir_x = 1, jeu.dir_y = 0;
            break;
        case kToucheHaut:
            jeu.dir_x = 0, jeu.dir_y = -1;
            break;
        case kToucheBas:
            jeu.dir_x = 0, jeu.dir_y = 1;
            break;
        case kToucheEspace:
            jeu.dir_x = 0, jeu.dir_y = 0;
            break;
        case kToucheEchap:
            jeu.fenetre.close_and_end();
            break;
        default:
            break;
    }
}

}  // namespace gobix
