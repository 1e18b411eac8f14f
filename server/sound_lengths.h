// The lengths the game's blocking sounds hold its clock for, as the game's own sounds play them:
// never those of whatever folder the server runs in.
#pragma once

#include "playback/sound_length.h"

namespace gobix::scores {

playback::SoundLengths game_sound_lengths();

}  // namespace gobix::scores
