// How long a "wait" holds the game for each of its sounds, as rendered from assets/sounds/ and
// measured by waited_length(). A test compares this table with the files of every build, so a
// changed score, sound font or renderer fails the tests instead of quietly changing the game;
// after a deliberate change to a sound, copy the lengths that test prints here.
#include "game/sounds.h"
#include "playback/sound_length.h"

namespace gobix::playback {

SoundLengths built_in_sound_lengths() {
    return SoundLengths({
        {std::string(kBloop), 443},
        {std::string(kShort34), 1596},
        {std::string(kSilly), 2007},
        {std::string(kShort11), 2529},
        {std::string(kHalleluj), 4705},
        {std::string(kExcelsor), 58027},
    });
}

}  // namespace gobix::playback
