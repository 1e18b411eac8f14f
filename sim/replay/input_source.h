// A player made up while the replay runs: it is asked for its next key when its time comes, so
// that a run of any length holds only the next press in memory.
#pragma once

#include <optional>

#include "game/game.h"
#include "playback/script.h"

namespace gobix::replay {

class InputSource {
  public:
    virtual ~InputSource() = default;
    // When it next looks at the game; kNever once it has nothing more to press.
    virtual playback::Millis next_look() const = 0;
    // Looks at the game at `now`, no earlier than next_look(): the key to press, if any.
    virtual std::optional<playback::Input> look(const Jeu& jeu, playback::Millis now) = 0;
};

}  // namespace gobix::replay
