// Whether the windows' font can draw the game's texts. Without any font (a fontconfig that finds
// none) Qt draws every character as an empty box and says nothing about it.
#pragma once

#include <optional>
#include <string>

namespace gobix {

// A line saying that no font draws the game's letters; nothing when the windows' font does.
// Asked once the application has started.
std::optional<std::string> font_problem();

}  // namespace gobix
