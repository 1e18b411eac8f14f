// A script's game played through at once on a window that shows and sounds nothing: the score a
// demo will end on, known before anyone watches it.
#pragma once

#include "game/game.h"
#include "playback/script.h"
#include "playback/sound_length.h"

namespace gobix::playback {

// The score the game reaches at the script's end (Session::score_at), its blocking sounds
// holding the clock for the lengths `lengths` gives, as the page that shows it plays them.
nombre score_at_end(const Script& script, const SoundLengths& lengths);

}  // namespace gobix::playback
