// The player: the keyboard, the player's tick with its eating, the score boxes and the drawing.
#pragma once

#include "game/game.h"

namespace gobix {

// Virtual-key codes that the game reacts to.
inline constexpr int kToucheEspace = 32;
inline constexpr int kToucheGauche = 37;
inline constexpr int kToucheHaut = 38;
inline constexpr int kToucheDroite = 39;
inline constexpr int kToucheBas = 40;
inline constexpr int kToucheEchap = 27;

// A key press: any key marks the level as started; arrows and Space set the direction; Escape
// closes the game window and ends the program. The shift state is never read.
void Form_KeyDown(Jeu& jeu, int key_code, int shift);

// The player's tick, every 100 ms.
void Timer1_Timer(Jeu& jeu);

// The score boxes' tick, every 5000 ms.
void Timer5_Timer(Jeu& jeu);

// Repaints the cell being left and the cell being entered with the floor.
void efface_gobix2(Jeu& jeu);

// Advances the sub-step counters, then paints the player at its new position.
void affiche_gobix2(Jeu& jeu);

}  // namespace gobix
