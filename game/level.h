// Starting a game and a level, and moving on from one level to the next.
#pragma once

#include "game/game.h"
#include "game/handlers.h"

namespace gobix {

// Three reserve lives, no dot eaten, the heads at their starting speeds.
void nouvelle_partie(Jeu& jeu);

// Rebuilds the maze from the layout, paints the board and the lives, places the actors.
void initialise_niveau(Jeu& jeu);

// Every head's timer 20 ms sooner, never faster than every 100 ms.
void accelerer(Jeu& jeu);

// Run by the player's tick once every dot is eaten: the victory tune, then the next level.
void fin_de_niveau(Jeu& jeu);

}  // namespace gobix
