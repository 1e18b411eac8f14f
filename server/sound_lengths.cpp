#include "server/sound_lengths.h"

namespace gobix::scores {

playback::SoundLengths game_sound_lengths() {
    // The sounds this build rendered, until the lengths are compiled into the program.
    return playback::SoundLengths(GOBIX_BUILT_SOUNDS_DIR);
}

}  // namespace gobix::scores
