// The signs a window shows over its design, on the window only, never in the board's surface:
// "PAUSE" while the player has paused the game, and "SON COUPÉ" while the sound is muted. Their
// places are the design's (frontend/window_design.h), at the window's zoom.
#pragma once

#include <QRect>

#include "frontend/window_design.h"

class QPainter;

namespace gobix {

class Zoom;

// Where `sign` stands on the window at `zoom`.
QRect sign_rect(const frontend::Sign& sign, const Zoom& zoom);

// What "PAUSE" covers with its shadow at `zoom`.
QRect pause_sign_area(const Zoom& zoom);

// Draws "PAUSE" at its place: a yellow rim on red with a shadow, the word in yellow.
void draw_pause_sign(QPainter& painter, const Zoom& zoom);

// Draws "SON COUPÉ" at `sign`'s place: yellow on a translucent dark panel.
void draw_mute_sign(QPainter& painter, const frontend::Sign& sign, const Zoom& zoom);

}  // namespace gobix
