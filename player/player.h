// The player: the keyboard, the player's tick with its eating, the score boxes and the drawing.
#pragma once

#include "game/game.h"
#include "game/handlers.h"

namespace gobix {

// Virtual-key codes that the game reacts to.
inline constexpr int kToucheEspace = 32;
inline constexpr int kToucheGauche = 37;
inline constexpr int kToucheHaut = 38;
inline constexpr int kToucheDroite = 39;
inline constexpr int kToucheBas = 40;
inline constexpr int kToucheEchap = 27;

// Repaints the cell being left and the cell being entered with the floor.
void efface_gobix2(Jeu& jeu);

// Advances the sub-step counters, then paints the player at its new position.
void affiche_gobix2(Jeu& jeu);

}  // namespace gobix
