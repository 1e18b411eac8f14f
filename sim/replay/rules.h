// The rules that hold between any two of the game's handlers, tested by --check.
#pragma once

#include <optional>
#include <string>

#include "game/game.h"

namespace gobix::replay {

struct Violation {
    std::string rule;    // which rule broke, a fixed phrase
    std::string detail;  // where, in the game's own names
};

// The dots of the layout; the grid holds this many less those eaten.
inline constexpr int kGommesDuLabyrinthe = 89;
inline constexpr int kVitesseMaximale = 100;  // ms, the heads' shortest interval
inline constexpr int kVitesseMinimale = 250;  // ms, the heads' longest interval

// The rules that the game's state alone must keep.
std::optional<Violation> check_state(const Jeu& jeu);

// check_state, and the record never falling from one handler to the next.
class RuleChecker {
  public:
    std::optional<Violation> after_handler(const Jeu& jeu);

  private:
    nombre record_ = 0;
};

}  // namespace gobix::replay
