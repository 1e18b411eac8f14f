// Every variable of the game under its French name, the grid and the timers' intervals.
#pragma once

#include "game/game.h"
#include "playback/json_lines.h"
#include "playback/script.h"

namespace gobix::playback {

void write_state(JsonLines& out, Millis t, const Jeu& jeu);

}  // namespace gobix::playback
