// What a shared game's link proves: the game replayed in the rules, on the game's virtual clock
// and with the game's own sound lengths, and the last game in it that ended by its fourth capture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/game.h"
#include "playback/clock.h"
#include "playback/script.h"
#include "playback/sound_length.h"

namespace gobix::scores {

struct FinishedGame {
    nombre score = 0;  // the score it ended on
    int level = 0;     // the level counter when it ended, 0 for the first maze
    playback::Millis ended_at = 0;
    // SHA-256, in hex, of the inputs played up to that end: two links hold the same game when
    // these are the same, whatever they hold after it.
    std::string digest;
};

// The last game of `script` that ended, none when no game in it did.
std::optional<FinishedGame> last_finished_game(const playback::Script& script,
                                               playback::SoundLengths& lengths);

// The same for a link, whole or its fragment. Throws playback::LinkError when the game's own
// decoder refuses it.
std::optional<FinishedGame> last_finished_game(std::string_view link,
                                               playback::SoundLengths& lengths);

}  // namespace gobix::scores
