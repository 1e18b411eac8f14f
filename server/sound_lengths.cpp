/*
 * Passes on the lengths built into playback, taking no folder.
 */
#include "server/sound_lengths.h"

namespace gobix::scores {

playback::SoundLengths game_sound_lengths() {
    return playback::built_in_sound_lengths();
}

}  // namespace gobix::scores
