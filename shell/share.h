// Sharing a game played on the desktop: its link's text goes to the clipboard, and the same game
// to a file in the player's documents folder, which the page, the desktop and gobix-replay read.
#pragma once

#include <QString>

#include "game/game.h"
#include "playback/script.h"

namespace gobix {

// What S offers, on the line under the board, while the game can be shared.
inline const QString kShareHint = QStringLiteral("S : partager cette partie");

// Shares `script`, a game that reached `score`: copies its link's text and saves it as
// gobix-partie-SCORE.txt (-2, -3... when that name is taken, so that no earlier game is lost) in
// `folder`. Returns the one line that tells the player what came of it.
QString share_game(const playback::Script& script, nombre score, const QString& folder);

// The player's documents folder, as the desktop's settings name it.
QString documents_folder();

}  // namespace gobix
