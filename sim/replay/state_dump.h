// Every variable of the game under its French name, the grid and the timers' intervals.
#pragma once

#include "game/game.h"
#include "sim/replay/json_lines.h"
#include "sim/replay/script.h"

namespace gobix::replay {

void write_state(JsonLines& out, Millis t, const Jeu& jeu);

}  // namespace gobix::replay
