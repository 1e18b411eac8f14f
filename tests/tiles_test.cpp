/*
 * Checks the built-in pictures pixel by pixel, then how paint_tile puts them on a surface. The
 * first tests load each picture by its resource name and look at its size, transparency and
 * background. The later ones take pictures from a TileSet, paint them on a blank or filled surface
 * and read it back. The rule behind them is that a fully transparent pixel leaves the surface as
 * it was and any other pixel replaces it.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <string>

#include "shell/tiles.h"

namespace gobix::testing {
namespace {

// Counts only pixels with an alpha of exactly 0; a partly transparent one is left out. The
// comparison adds 1 or 0 to the sum.
int transparent_pixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += qAlpha(image.pixel(x, y)) == 0;
        }
    }
    return n;
}

// The counts are exact, so one changed mask pixel fails the test: a head has 325 transparent
// pixels out of 32 * 32 = 1024, which leaves 699 painted.
TEST(Pictures, AreThirtyTwoSquareWithTheirMasks) {
    struct Case {
        const char* resource;
        int transparent;
    };
    const Case cases[] = {
        {":/tiles/wall.xpm", 27},   {":/tiles/floor.xpm", 0},   {":/tiles/dot.xpm", 0},
        {":/tiles/player.xpm", 0},  {":/tiles/head1.xpm", 325}, {":/tiles/head2.xpm", 325},
        {":/tiles/head3.xpm", 325}, {":/tiles/bonus1.xpm", 0},  {":/tiles/bonus2.xpm", 0},
        {":/tiles/bonus3.xpm", 0},  {":/tiles/bonus4.xpm", 0},  {":/face.xpm", 354},
    };
    for (const Case& k : cases) {
        const QImage image = load_picture(k.resource);
        EXPECT_EQ(image.size(), QSize(32, 32)) << k.resource;
        EXPECT_EQ(transparent_pixels(image), k.transparent) << k.resource;
    }
}

TEST(Pictures, BitmapsStandOnTheWindowsBlueAndTheFloorIsAllBlue) {
    for (const char* resource :
         {":/tiles/dot.xpm", ":/tiles/player.xpm", ":/tiles/bonus1.xpm", ":/tiles/bonus2.xpm",
          ":/tiles/bonus3.xpm", ":/tiles/bonus4.xpm"}) {
        const QImage image = load_picture(resource);
        // Two opposite corners stand for the background of these pictures; only the floor below is
        // checked in full.
        EXPECT_EQ(image.pixel(0, 0), kBleu) << resource;
        EXPECT_EQ(image.pixel(31, 31), kBleu) << resource;
    }
    const QImage floor = load_picture(":/tiles/floor.xpm");
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // ASSERT ends the test at the first wrong pixel instead of reporting up to 1024 of
            // them.
            ASSERT_EQ(floor.pixel(x, y), kBleu);
        }
    }
}

TEST(Pictures, TheThreeSkullsDifferOnlyInTheirEyeSockets) {
    const QImage heads[] = {load_picture(":/tiles/head1.xpm"), load_picture(":/tiles/head2.xpm"),
                            load_picture(":/tiles/head3.xpm")};
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb a = heads[0].pixel(x, y);
            EXPECT_EQ(qAlpha(a) == 0, qAlpha(heads[1].pixel(x, y)) == 0);
            EXPECT_EQ(qAlpha(a) == 0, qAlpha(heads[2].pixel(x, y)) == 0);
            // A pixel counts once, whether one or both of the other heads differ from the first
            // there.
            differing += a != heads[1].pixel(x, y) || a != heads[2].pixel(x, y);
        }
    }
    // The bounds are strict, so 5 to 119 differing pixels pass: the heads must not be identical,
    // nor differ over a large area.
    EXPECT_GT(differing, 4);
    EXPECT_LT(differing, 120);
}

TEST(PaintTile, IconsLeaveTheSurfaceWhereTheyAreTransparent) {
    TileSet tiles;
    QImage surface = blank_surface();
    paint_tile(surface, tiles.picture(Picture::Image_gomme_bleue), 64, 64);
    // Taken before the skull is painted; copy() makes an image of its own, so the next paint_tile
    // does not change it.
    const QImage under = surface.copy(64, 64, 32, 32);
    paint_tile(surface, tiles.picture(Picture::Image_tete2), 64, 64);
    const QImage& skull = tiles.picture(Picture::Image_tete2);
    int kept = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb now = surface.pixel(64 + x, 64 + y);
            if (qAlpha(skull.pixel(x, y)) == 0) {
                EXPECT_EQ(now, under.pixel(x, y));
                kept += 1;
            } else {
                EXPECT_EQ(now, skull.pixel(x, y));
            }
        }
    }
    // Ties the loop to the skull's known mask: with no transparent pixel at all, the first branch
    // would never have been checked.
    EXPECT_EQ(kept, 325);

    // The wall's notches keep whatever was painted there before.
    surface.fill(QColor(255, 0, 0));
    paint_tile(surface, tiles.picture(Picture::Image_Mur), 32, 32);
    int red = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            red += surface.pixel(32 + x, 32 + y) == qRgb(255, 0, 0);
        }
    }
    // The same 27 as the wall's transparent count: the red shows through there and nowhere else.
    EXPECT_EQ(red, 27);
}

TEST(PaintTile, BitmapsReplaceEveryPixelAndNothingSpillsOffTheSurface) {
    TileSet tiles;
    QImage surface = blank_surface();
    surface.fill(QColor(10, 20, 30));
    paint_tile(surface, tiles.picture(Picture::image_gobix), 100, 50);
    // QImage's equality also compares formats, so the tile is converted to RGB32 before it is held
    // against the copied area.
    EXPECT_EQ(surface.copy(100, 50, 32, 32),
              tiles.picture(Picture::image_gobix).convertToFormat(QImage::Format_RGB32));
    // The tile covers x 100 to 131 and y 50 to 81, so these two points lie just left of its first
    // row and just right of its last.
    EXPECT_EQ(surface.pixel(99, 50), qRgb(10, 20, 30));
    EXPECT_EQ(surface.pixel(132, 81), qRgb(10, 20, 30));
}

TEST(PaintTile, ATileAcrossAnEdgeShowsItsOwnPixelsOnTheSurfaceAndNothingElse) {
    TileSet tiles;
    struct Case {
        Picture picture;
        int x, y;
    };
    const Case cases[] = {
        {Picture::image_gobix, kSurfaceWidth - 8, 100},               // the right edge
        {Picture::Image_tete1, kSurfaceWidth - 20, 200},              // an icon, right edge
        {Picture::image_gobix, 300, kSurfaceHeight - 8},              // the bottom edge
        {Picture::Image_Mur, kSurfaceWidth - 8, kSurfaceHeight - 8},  // the corner
        {Picture::image_gobix, -16, -16},                             // the top-left corner
        {Picture::image_gobix, -8, 60},                               // the left edge
        {Picture::image_gobix, kSurfaceWidth, 0},                     // wholly outside
    };
    const QRgb fill = qRgb(10, 20, 30);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(name_of(k.picture)) + " at " + std::to_string(k.x) + ", " +
                     std::to_string(k.y));
        // A new surface for each case, so that no earlier tile shows in this one.
        QImage surface = blank_surface();
        surface.fill(fill);
        const QImage& tile = tiles.picture(k.picture);
        paint_tile(surface, tile, k.x, k.y);
        int wrong = 0;
        for (int y = 0; y < kSurfaceHeight; ++y) {
            for (int x = 0; x < kSurfaceWidth; ++x) {
                // Maps a surface point back into the tile. With the tile at (-16, -16), surface
                // point (0, 0) is tile point (16, 16), so only the tile's lower right quarter may
                // show.
                const QPoint in_tile(x - k.x, y - k.y);
                QRgb want = fill;
                // The bounds test has to come first: pixel() may only be asked for points inside
                // the image. For the tile at x = kSurfaceWidth no point passes, and the whole
                // surface must keep its fill.
                if (tile.rect().contains(in_tile) && qAlpha(tile.pixel(in_tile)) != 0) {
                    want = tile.pixel(in_tile);
                }
                // Mismatches are summed and checked once, so a misplaced tile gives one failure
                // rather than one for each pixel.
                wrong += surface.pixel(x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace gobix::testing
