// The three heads: their ticks and capture test, path choice, drawing and cell repair, and the
// reset after a capture. One routine serves every head; what differs between heads is data.
#pragma once

#include <array>

#include "game/game.h"
#include "game/handlers.h"

namespace gobix {

// What sets one head apart from the others.
struct ProfilTete {
    Picture image;
    Timer timer;
    bool change_de_mode;        // heads 2 and 3 switch between hunting and running to a corner
    std::array<int, 2> autres;  // the other heads, in the order their cells are compared
};

inline constexpr std::array<ProfilTete, kTetes> kProfilsTetes = {{
    {Picture::Image_tete1, Timer::Timer2, false, {1, 2}},
    {Picture::Image_tete2, Timer::Timer3, true, {0, 2}},
    {Picture::Image_tete3, Timer::Timer4, true, {0, 1}},
}};

// A head's tick (head 0 on Timer2, 1 on Timer3, 2 on Timer4): capture test, then a move's start
// or its next sub-step.
void tick_tete(Jeu& jeu, int numero);

// Chooses the head's next step: horizontal first, then vertical; stuck when both are refused.
void chercher_chemin(Jeu& jeu, int numero);

// Picks the corner diagonally opposite the head's cell.
void nouvelle_cible(Jeu& jeu, int numero);

// Repaints the cell being left from the code remembered on arrival, and the cell being entered
// from its grid code.
void efface_tete(Jeu& jeu, int numero);

// Advances the sub-step counters, then paints the skull through its mask.
void affiche_tete(Jeu& jeu, int numero);

// After a capture: back to the start cells with a life less, or a new game when none was left.
void initialise_2(Jeu& jeu);

}  // namespace gobix
