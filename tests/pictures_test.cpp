// The pictures without Qt (pictures/) against Qt's own reading of the same XPM files: the
// headless runner and the browser page draw with the first, the desktop's windows with the second.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "pictures/artwork.h"
#include "pictures/deflate.h"
#include "pictures/png.h"
#include "pictures/surface.h"
#include "pictures/xpm.h"
#include "shell/tiles.h"

namespace gobix::testing {
namespace {

// How many pixels of `ours` differ from Qt's picture (size mismatch: all of them).
int differing_pixels(const pictures::Image& ours, const QImage& qt) {
    if (ours.width != qt.width() || ours.height != qt.height()) {
        return ours.width * ours.height + qt.width() * qt.height();
    }
    int n = 0;
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x) {
            n += ours.pixel(x, y) != qt.pixel(x, y);
        }
    }
    return n;
}

TEST(SharedPictures, EveryPictureHasQtsPixelsMaskIncluded) {
    int compared = 0;
    for (const pictures::Artwork& art : pictures::every_picture()) {
        const std::string resource = ":/" + std::string(art.file);
        const QImage qt = load_picture(resource.c_str());
        EXPECT_EQ(differing_pixels(art.image, qt), 0) << art.file;
        compared += 1;
    }
    EXPECT_EQ(compared, kPictureCount + 4);  // the tiles, the face and the three icons
}

TEST(SharedPictures, TheTilesAreInTheOrderOfPicture) {
    const TileSet qt;
    for (int i = 0; i < kPictureCount; ++i) {
        const auto p = static_cast<Picture>(i);
        EXPECT_EQ(differing_pixels(pictures::tile(p), qt.picture(p)), 0) << name_of(p);
    }
}

// The same tiles painted at the same places, edges and masks included, give the same board.
TEST(SharedPictures, PaintingGivesTheDesktopsSurface) {
    struct Placement {
        Picture picture;
        int x, y;
    };
    const Placement placements[] = {
        {Picture::Image_gomme_bleue, 64, 64},
        {Picture::Image_tete2, 64, 64},
        {Picture::Image_Mur, 96, 32},
        {Picture::Image_tete1, 100, 36},
        {Picture::image_gobix, -16, -16},
        {Picture::Image_Mur, kSurfaceWidth - 8, 100},
        {Picture::Image_tete3, 300, kSurfaceHeight - 8},
        {Picture::Image_bonus4, kSurfaceWidth, 0},
        {Picture::image_gobix, -40, 10},
    };
    const TileSet tiles;
    QImage qt = blank_surface();
    pictures::Image ours = pictures::blank_surface();
    ASSERT_EQ(differing_pixels(ours, qt), 0);
    for (const Placement& at : placements) {
        paint_tile(qt, tiles.picture(at.picture), at.x, at.y);
        pictures::paint_tile(ours, pictures::tile(at.picture), at.x, at.y);
        EXPECT_EQ(differing_pixels(ours, qt), 0)
            << name_of(at.picture) << " at " << at.x << ", " << at.y;
    }
}

QImage read_back(const std::string& png) {
    QImage image;
    image.loadFromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(SharedPictures, ThePngReadsBackAsTheSamePixels) {
    pictures::Image board = pictures::blank_surface();
    pictures::paint_tile(board, pictures::tile(Picture::image_gobix), 33, 47);
    pictures::paint_tile(board, pictures::tile(Picture::Image_tete1), 600, 420);
    const std::string png = pictures::encode_png(board);
    EXPECT_EQ(differing_pixels(board, read_back(png)), 0);
    EXPECT_LT(png.size(), 8000u);  // 860,608 bytes of rows, mostly the same blue

    // With a mask the picture keeps its transparency.
    const pictures::Image& skull = pictures::tile(Picture::Image_tete3);
    EXPECT_EQ(differing_pixels(skull, read_back(pictures::encode_png(skull))), 0);
}

TEST(SharedPictures, TheSamePictureGivesTheSameBytes) {
    const pictures::Image board = pictures::blank_surface();
    EXPECT_EQ(pictures::encode_png(board), pictures::encode_png(board));
    EXPECT_EQ(pictures::encode_png(board).substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
}

// zlib's own inflate (through Qt) gives back every input: matches at deflate's longest length
// and farthest distance, overlapping runs, bytes that do not repeat, and nothing.
TEST(SharedPictures, TheCompressorsStreamsInflateToTheirInput) {
    std::mt19937 random(7);
    std::string noise(100000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random() & 0xFFu);
    }
    std::string far = noise.substr(0, 40000);
    far += far.substr(7232, 400);  // 32768 bytes back: the farthest a match may reach
    const std::string cases[] = {
        "",
        "a",
        "abcabcabcabcabcabcabc",
        std::string(1000, 'x'),
        std::string(259, 'y') + "z" + std::string(300, 'y'),
        noise,
        far,
        std::string(5000, '\xff') + noise.substr(0, 300) + std::string(5000, '\xff'),
    };
    for (const std::string& raw : cases) {
        const std::string zlib = pictures::zlib_compress(raw);
        QByteArray sized(4, '\0');  // qUncompress wants the length first, big-endian
        for (int i = 0; i < 4; ++i) {
            sized[i] = static_cast<char>(static_cast<std::uint32_t>(raw.size()) >> (24 - 8 * i));
        }
        sized.append(zlib.data(), static_cast<qsizetype>(zlib.size()));
        const QByteArray back = qUncompress(sized);
        EXPECT_EQ(back.toStdString(), raw) << raw.size() << " bytes";
    }
}

TEST(SharedPictures, MalformedXpmIsRefused) {
    const char* const short_row[] = {"2 1 1 1", "a c #000000", "a"};
    const char* const unknown_colour[] = {"1 1 1 1", "a c #000000", "b"};
    const char* const colour_name[] = {"1 1 1 1", "a c red", "a"};
    const char* const too_few_lines[] = {"1 2 1 1", "a c #000000", "a"};
    const char* const no_c_key[] = {"1 1 1 1", "a m #000000", "a"};
    const char* const bad_values[] = {"1 x 1 1", "a c #000000", "a"};
    EXPECT_THROW(pictures::decode_xpm(short_row), std::invalid_argument);
    EXPECT_THROW(pictures::decode_xpm(unknown_colour), std::invalid_argument);
    EXPECT_THROW(pictures::decode_xpm(colour_name), std::invalid_argument);
    EXPECT_THROW(pictures::decode_xpm(too_few_lines), std::invalid_argument);
    EXPECT_THROW(pictures::decode_xpm(no_c_key), std::invalid_argument);
    EXPECT_THROW(pictures::decode_xpm(bad_values), std::invalid_argument);

    const char* const two_chars[] = {"2 1 2 2", "aa c None", "bb s x c #102030", "aabb"};
    const pictures::Image image = pictures::decode_xpm(two_chars);
    EXPECT_EQ(image.pixel(0, 0), 0u);
    EXPECT_EQ(image.pixel(1, 0), 0xFF102030u);
}

}  // namespace
}  // namespace gobix::testing
