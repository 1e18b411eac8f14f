// A player made up while the replay runs: it is asked for its next key when its time comes, so
// that a run of any length holds only the next press in memory.
#pragma once

#include <optional>

#include "game/game.h"
#include "playback/script.h"

namespace gobix::playback {

class InputSource {
  public:
    virtual ~InputSource() = default;
    // When it next looks at the game; kNever once it has nothing more to press.
    virtual Millis next_look() const = 0;
    // Looks at the game at `now`, no earlier than next_look(): the key to press, if any.
    virtual std::optional<Input> look(const Jeu& jeu, Millis now) = 0;
};

}  // namespace gobix::playback
