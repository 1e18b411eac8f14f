// The zoom at which a front end shows the game's design, the same rule on every front end.
#pragma once

namespace gobix::frontend {

// What a window fits, in design pixels: the board's width (the parked Text2 box beyond it may
// fall partly off the right edge: it only holds the focus) and the game window's height down to
// Text2's bottom.
inline constexpr int kDesignWidth = 640;
inline constexpr int kDesignHeight = 461;

// How many device pixels each design pixel covers in a room `width` by `height` device pixels
// large, on a screen of `ratio` device pixels to each of its logical pixels. Below a ratio of 2,
// the largest whole k of at least 2 at which the design fits, so that every picture is enlarged
// by pixel repetition; failing that, and at a ratio of 2 or more, the fraction at which it just
// fits (a design pixel then covers at least 2 by 2 device pixels, where smoothed edges cannot be
// seen). A room with no size, or a ratio that is not a positive number, gives 1.
double zoom_choice(double width, double height, double ratio);

}  // namespace gobix::frontend
