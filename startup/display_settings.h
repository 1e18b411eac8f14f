// Display settings that Qt takes as they come and that would crash the game or swell it, checked
// before Qt starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gobix {

// QT_SCALE_FACTOR multiplies every size Qt draws. Below 0 Qt crashes, at 0, NaN or infinity it
// shows no window; the memory a window takes grows with the factor's square (5.4 GB at 1000)
// and, below 1, with the zoom the larger logical screen allows (4.3 GB at 0.01). Desktops scale
// from 1 to 4; at more than 8 the game window does not fit even an 8K screen.
inline constexpr double kLeastScaleFactor = 0.25;
inline constexpr double kGreatestScaleFactor = 8;

// What is wrong with a set QT_SCALE_FACTOR, in a few words to follow its name; nothing when it
// is a number in [kLeastScaleFactor, kGreatestScaleFactor] (spaces around it allowed, as Qt
// allows them) or empty, which Qt ignores.
std::optional<std::string> scale_factor_problem(std::string_view value);

// Qt draws the game window only on a screen of true colour: on an 8-bit screen it crashes.
inline constexpr int kLeastDepth = 15;

// What is wrong with the primary screen as Qt sees it, in a line that starts with "no display: "
// when nothing of the game could be drawn: fewer than kLeastDepth bits of colour, or a scale
// outside [kLeastScaleFactor, kGreatestScaleFactor]. Qt's scale is QT_SCALE_FACTOR times
// QT_SCREEN_SCALE_FACTORS times the screen's font resolution over 96 dpi (QT_FONT_DPI, or the X
// server's Xft.dpi): 100,000 dpi took 5.7 GB.
std::optional<std::string> screen_problem(int depth, double scale);

}  // namespace gobix
