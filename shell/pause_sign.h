// The signs the game window shows over its board, on the window only: "PAUSE" while the player
// has paused the game, and a small one while the sound is muted.
#pragma once

#include <QFont>
#include <QRect>

class QPainter;

namespace gobix {

// Where the sign stands: centred on `board`, the board's rectangle on the window at zoom `scale`.
QRect pause_sign_rect(QRect board, double scale);

// Draws the sign "PAUSE" over the board, with `font` (already `scale` times its design size). It
// is drawn on the window only, never into the board's surface, so it goes with the next repaint.
void draw_pause_sign(QPainter& painter, QRect board, double scale, const QFont& font);

// Where the muted sign stands, at zoom `scale`: in the board's top row, between "KC" and the
// high score, where the maze never reaches.
QRect mute_sign_rect(double scale);

// Draws the sign "SON COUPÉ" with `font` (already `scale` times its design size), over the board
// as the pause sign is.
void draw_mute_sign(QPainter& painter, double scale, const QFont& font);

}  // namespace gobix
