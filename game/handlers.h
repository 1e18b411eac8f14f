// The game window's event handlers, the rules' only entry points: its load, its key handler, its
// five timers, the "KC" button, and the numbered sounds they play. Every front end calls these,
// and on_timer() says which handler each timer runs, so that none keeps a table of its own.
#pragma once

#include "game/game.h"
#include "port/window_port.h"

namespace gobix {

// The game window's load: a new game, then its first level.
void Form_Load(Jeu& jeu);

// A key press: any key marks the level as started; arrows and Space set the direction; Escape
// closes the game window and ends the program. The shift state is never read.
void Form_KeyDown(Jeu& jeu, int key_code, int shift);

// The player's tick, every 100 ms.
void Timer1_Timer(Jeu& jeu);
// The heads' ticks: head 1 on Timer2, head 2 on Timer3, head 3 on Timer4.
void Timer2_Timer(Jeu& jeu);
void Timer3_Timer(Jeu& jeu);
void Timer4_Timer(Jeu& jeu);
// The score boxes' tick, every 5000 ms.
void Timer5_Timer(Jeu& jeu);

// The handler of `timer`'s tick.
void on_timer(Jeu& jeu, Timer timer);

// Shows the credits; changes nothing in the game.
void Command1_Click(WindowPort& fenetre);

// Plays numbered sound n (1 to 7); any other number does nothing.
void jouer_son(WindowPort& fenetre, int n);

}  // namespace gobix
