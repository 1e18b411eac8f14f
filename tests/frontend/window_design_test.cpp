// The design's table: what the signs may cover, and that no two controls that show overlap.
#include <gtest/gtest.h>

#include <string>

#include "frontend/title_face.h"
#include "frontend/window_design.h"
#include "frontend/zoom_choice.h"

namespace gobix::frontend {
namespace {

constexpr DesignRect kDesign{0, 0, kDesignWidth, kDesignHeight};

bool inside(DesignRect part, DesignRect whole) {
    return part.left >= whole.left && part.top >= whole.top && part.right() <= whole.right() &&
           part.bottom() <= whole.bottom();
}

// What a sign covers with its shadow.
DesignRect covered(const Sign& sign) {
    DesignRect place = sign.place;
    if (sign.name == kPauseSign.name) {
        place.width += kPauseShadow;
        place.height += kPauseShadow;
    }
    return place;
}

// The signs stand inside the design and leave every control, the spare lives and the maze's
// walkways in sight: on the game window, over nothing but the blue band and the top wall row.
TEST(WindowDesign, TheSignsCoverNoControlNoLivesAndNoWalkway) {
    for (const Sign& sign : {kPauseSign, kGameMuteSign}) {
        SCOPED_TRACE(std::string(sign.text));
        const DesignRect place = covered(sign);
        EXPECT_TRUE(inside(place, kDesign));
        EXPECT_FALSE(overlap(place, kLives));
        for (const Control& c : kGameControls) {
            EXPECT_FALSE(overlap(place, c.pixels())) << c.name;
        }
        if (overlap(place, kMaze)) {
            EXPECT_TRUE(inside(place, kMazeTopWall)) << "over a walkway";
        }
    }
    EXPECT_FALSE(overlap(covered(kPauseSign), kGameMuteSign.place)) << "both show at once";

    const DesignRect title = covered(kTitleMuteSign);
    EXPECT_TRUE(inside(title, kDesign));
    for (const Control& c : kTitleControls) {
        EXPECT_FALSE(overlap(title, c.pixels())) << c.name;
    }
    const DesignRect face_row{0, TitleFace::kTop, TitleFace::kWrap + 32, 32};
    EXPECT_FALSE(overlap(title, face_row)) << "the face scrolls under it";
}

TEST(WindowDesign, NoTwoControlsOverlapAndEachTabIsTheirOwn) {
    for (const auto* table : {&kGameControls[0], &kTitleControls[0]}) {
        const std::size_t n =
            table == &kGameControls[0] ? kGameControls.size() : kTitleControls.size();
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                EXPECT_FALSE(overlap(table[i].pixels(), table[j].pixels()))
                    << table[i].name << " " << table[j].name;
                EXPECT_NE(table[i].tab, table[j].tab) << table[i].name << " " << table[j].name;
            }
        }
    }
}

// A twip value cut down to whole pixels, the negative "KC" edge too.
TEST(WindowDesign, PixelsAreTheTwipsCutDownToWholePixels) {
    EXPECT_EQ(kGameControls[0].pixels(), (DesignRect{-2, 1, 27, 19}));
    EXPECT_EQ(kTitleControls[1].pixels(), (DesignRect{442, 59, 155, 19}));
    EXPECT_DOUBLE_EQ(kTitleControls[5].font_pixels(), 29);
}

}  // namespace
}  // namespace gobix::frontend
