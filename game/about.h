// The credits box of the game window's "KC" button (Command1_Click, in game/handlers.h).
#pragma once

#include <string>
#include <string_view>

#include "game/handlers.h"

namespace gobix {

// The three credit lines, joined by carriage return and line feed.
std::string texte_a_propos();

inline constexpr int kBoutonOkEtInformation = 64;
inline constexpr std::string_view kTitreAPropos = "Un petit jeu sympa";
inline constexpr std::string_view kFichierAide = "DEMO.HLP";
inline constexpr int kRubriqueAide = 1000;

}  // namespace gobix
