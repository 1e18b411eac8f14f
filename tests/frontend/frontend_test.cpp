// What every front end decides the same way: the stick's arrows, the beep, the title face's
// steps and the choice of zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/beep.h"
#include "frontend/stick_arrows.h"
#include "frontend/title_face.h"
#include "frontend/zoom_choice.h"

namespace gobix::frontend {
namespace {

// One row of the shared table. An empty pressed stands for the dash, a move that must report no
// new arrow, and line is kept so that a failure can name its row.
struct StickRow {
    int x, y;
    std::optional<PadPress> pressed;
    int line;
};

// The table the page's test runs too: "x y arrow-or-dash comment", # starting a comment line.
std::vector<StickRow> stick_table() {
    const std::map<std::string, PadPress> arrows = {{"Left", PadPress::Left},
                                                    {"Right", PadPress::Right},
                                                    {"Up", PadPress::Up},
                                                    {"Down", PadPress::Down}};
    std::ifstream file(GOBIX_STICK_TABLE);
    std::vector<StickRow> rows;
    std::string text;
    // The count is of lines in the file, not rows: the skipping continue below still runs ++line,
    // so the numbers in messages match an editor's.
    for (int line = 1; std::getline(file, text); ++line) {
        // Only a # in the very first column starts a comment; an indented one would be read as a
        // row and fail.
        if (text.empty() || text[0] == '#') {
            continue;
        }
        std::istringstream fields(text);
        StickRow row{0, 0, std::nullopt, line};
        std::string pressed;
        // Reading stops after three fields, so the trailing comment needs no marker of its own.
        fields >> row.x >> row.y >> pressed;
        // This expectation records a bad row but does not stop; for an unknown or missing word,
        // arrows.at below then throws and ends the test.
        EXPECT_TRUE(fields && (pressed == "-" || arrows.contains(pressed))) << "line " << line;
        if (pressed != "-") {
            row.pressed = arrows.at(pressed);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(StickArrows, PressOncePastHalfTravelAndLetGoOnlyInsideTheDeadZone) {
    const std::vector<StickRow> rows = stick_table();
    // A table that cannot be opened yields no rows and no error, so without this minimum the loop
    // would pass having checked nothing.
    ASSERT_GE(rows.size(), 20U);
    // One stick takes all the rows in turn and remembers what is already pressed, so a row's
    // answer depends on those above it; reordering or inserting rows can change later answers.
    StickArrows stick;
    for (const StickRow& row : rows) {
        EXPECT_EQ(stick.move(row.x, row.y), row.pressed)
            << "line " << row.line << ": " << row.x << "," << row.y;
    }
}

TEST(StickArrows, AnAxisFromMinusOneToOneReachesBothEndsOfTheRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The two sides scale differently and round to the nearest whole: 0.9 * 32767 = 29490.3 gives
    // 29490, while -0.9 * 32768 = -29491.2 gives -29491. Values beyond one end stop at that end,
    // and NaN counts as centred.
    const struct {
        double unit;
        int axis;
    } cases[] = {
        {0, 0},
        {1, 32767},
        {-1, -32768},
        {0.5, 16384},
        {-0.5, -16384},
        {0.375, 12288},
        {-0.375, -12288},
        {16384.0 / 32767, 16384},
        {1.5, 32767},
        {-7, -32768},
        {nan, 0},
        {infinity, 32767},
        {-infinity, -32768},
        {0.9, 29490},
        {-0.9, -29491},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stick_axis(c.unit), c.axis) << c.unit;
    }
}

TEST(Beep, SixtyMillisecondsOfETheFifthAtTheEffectsLoudnessWithNoClick) {
    const std::vector<std::int16_t> samples = beep_samples();
    ASSERT_EQ(samples.size(), std::size_t{2646});  // 60 ms at 44.1 kHz
    double sum_of_squares = 0;
    int crossings = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum_of_squares += double(samples[i]) * samples[i];
        if (i > 0 && (samples[i - 1] < 0) != (samples[i] < 0)) {
            ++crossings;
        }
    }
    const double rms = std::sqrt(sum_of_squares / samples.size()) / 32767;
    EXPECT_NEAR(20 * std::log10(rms), -15.0, 0.05);
    // E5 (659 Hz) crosses zero twice a period: 79 times in 60 ms; its octave adds a few early on.
    EXPECT_GE(crossings, 76);
    EXPECT_LE(crossings, 90);
    // Both ends ramp from and to silence: the attack in 4 ms, the release in 15 ms, whose last
    // millisecond is all but silent.
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
    EXPECT_LE(std::abs(samples[20]), 2000);
    EXPECT_LE(std::abs(samples[samples.size() - 21]), 100);
}

// The amplitude of `hertz` in `count` samples from `from`, seen through a Hann window (whose
// side lobes keep the fundamental out of its octave's measure).
double amplitude_of(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count,
                    double hertz) {
    double in_phase = 0;
    double quadrature = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double window =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(count - 1));
        const double phase = 2 * std::numbers::pi * hertz * double(from + i) / kBeepRate;
        in_phase += window * samples[from + i] * std::cos(phase);
        quadrature += window * samples[from + i] * std::sin(phase);
    }
    return std::hypot(in_phase, quadrature);
}

TEST(Beep, ItsOctaveDiesAwayFasterThanItsFundamental) {
    const std::vector<std::int16_t> samples = beep_samples();
    const std::size_t window = kBeepRate / 50;  // 20 ms
    const auto octave_share = [&](std::size_t from) {
        return amplitude_of(samples, from, window, 2 * 659.26) /
               amplitude_of(samples, from, window, 659.26);
    };
    const double first = octave_share(0);
    const double last = octave_share(samples.size() - window);
    // 40 ms apart, the octave's own 20 ms decay takes it down e^2 (7.4) times further.
    EXPECT_GT(first, 5 * last) << first << " then " << last;
    EXPECT_GT(first, 0.1);
}

TEST(TitleFace, StandsAtItsDesignPlaceThenStepsAlongItsRowAndWrapsOncePastTheWidth) {
    TitleFace face;
    EXPECT_EQ(face.x(), 15);
    EXPECT_EQ(face.y(), 267);
    for (int tick = 1; tick <= 160; ++tick) {
        // The first step goes to 4, not 15 + 4: the design place is left behind, not counted from.
        face.Timer1_Timer();
        ASSERT_EQ(face.x(), 4 * tick);
        ASSERT_EQ(face.y(), 300);
    }
    EXPECT_EQ(face.x(), 640);  // at the edge it still stands there
    // Step 161 lands on 0 rather than 644 or 4, so a full round is 161 steps, from 0 to 640
    // inclusive.
    face.Timer1_Timer();
    EXPECT_EQ(face.x(), 0);  // past it, the left edge
    face.Timer1_Timer();
    EXPECT_EQ(face.x(), 4);
}

TEST(ZoomChoice, WholeBelowRatioTwoIfAtLeastTwoFitsElseTheFractionThatJustFits) {
    // The fit is the smaller of width / 640 and height / 461. At 1920 by 1061 that is min(3,
    // 2.30), cut to 2 at ratio 1; at 3840 by 2160 and ratio 2, min(6, 4.69) is kept as it is. A
    // fit under 2, such as 1279 / 640, also stays a fraction.
    const struct {
        double width, height, ratio;  // the room in device pixels
        double zoom;                  // device pixels a design pixel
        const char* what;
    } cases[] = {
        {800, 581, 1, 1.25, "a small screen: the width decides"},
        {1366, 749, 1, 749.0 / 461, "a laptop's maximized window fills its height"},
        {1366, 657, 1, 657.0 / 461, "a laptop's browser under its bars"},
        {1280, 922, 1, 2, "twice the design, exactly"},
        {1279, 1024, 1, 1279.0 / 640, "a pixel short of twice"},
        {1920, 1061, 1, 2, "full HD, whole"},
        {1920, 1080, 1, 2, "full HD, whole"},
        {2560, 1440, 1, 3, "QHD, whole"},
        {1536 * 1.25, 730 * 1.25, 1.25, 912.5 / 461, "a Windows laptop at 1.25"},
        {1920, 1383, 1.5, 3, "whole at 1.5 too"},
        {3840, 2160, 2, 2160.0 / 461, "a 4K screen at 2: the fraction, not 4"},
        {390 * 3, 844 * 3, 3, 1170.0 / 640, "a phone held upright"},
        {844 * 3, 390 * 3, 3, 1170.0 / 461, "a phone on its side"},
        {412 * 2.625, 915 * 2.625, 2.625, 412 * 2.625 / 640, "another phone"},
        {768 * 2, 1024 * 2, 2, 1536.0 / 640, "a tablet"},
        {1280, 922, 2, 2, "whole at 2, by its fraction"},
        {320, 240, 1, 0.5, "a room smaller than the design"},
        {640, 461, 1, 1, "the design's own size"},
        {0, 0, 1, 1, "no room"},
        {640, 461, 0, 1, "no ratio"},
        {-5, 461, 1, 1, "a negative room"},
        {std::numeric_limits<double>::infinity(), 922, 1, 2,
         "a room without end: its height decides"},
        {std::numeric_limits<double>::quiet_NaN(), 922, 1, 1, "a room of no number"},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(zoom_choice(c.width, c.height, c.ratio), c.zoom) << c.what;
    }
}

}  // namespace
}  // namespace gobix::frontend
