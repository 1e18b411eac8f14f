// The sign the game window shows over its board while the player has paused the game.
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

}  // namespace gobix
