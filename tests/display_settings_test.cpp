// The screen's depth and scale, and QT_SCALE_FACTOR, judged before anything is drawn: the bounds
// themselves are taken, a step past them refused.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "startup/display_settings.h"

namespace gobix {
namespace {

// Each row varies one of the two values and keeps the other acceptable, so a refusal can only come
// from the value under test.
TEST(ScreenProblem, FifteenBitsOfColourAndAScaleFromAQuarterToEightAreTaken) {
    // An empty optional means the screen is accepted; otherwise the whole message must match, with
    // the scale printed as 8.5, not 8.500000. NaN has its own row because it compares false with
    // both bounds: a check asking only "below 0.25 or above 8" would let it through.
    const struct {
        int depth;
        double scale;
        std::optional<std::string> problem;
    } cases[] = {
        {24, 1, std::nullopt},
        {16, 1, std::nullopt},
        {15, 1, std::nullopt},
        {14, 1, "no display: the screen shows 14-bit colour, the game needs 15 bits or more"},
        {8, 1, "no display: the screen shows 8-bit colour, the game needs 15 bits or more"},
        {24, 0.25, std::nullopt},
        {24, 8, std::nullopt},
        {24, 8.5,
         "the screen's scale is 8.5, not from 0.25 to 8 (QT_SCALE_FACTOR, "
         "QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI, Xft.dpi)"},
        {24, 0.2,
         "the screen's scale is 0.2, not from 0.25 to 8 (QT_SCALE_FACTOR, "
         "QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI, Xft.dpi)"},
        {24, std::nan(""),
         "the screen's scale is nan, not from 0.25 to 8 (QT_SCALE_FACTOR, "
         "QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI, Xft.dpi)"},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the later rows run after a mismatch, and the streamed depth and scale
        // tell which row failed.
        EXPECT_EQ(screen_problem(c.depth, c.scale), c.problem) << c.depth << " " << c.scale;
    }
}

}  // namespace
}  // namespace gobix
