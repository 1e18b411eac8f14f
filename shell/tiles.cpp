/*
 * Loads the tile pictures and copies them pixel by pixel onto the board's surface. Both sides work
 * on raw 32-bit pixels: load_picture() converts to ARGB32 so that paint_tile() can read each
 * pixel's alpha, and blank_surface() makes the RGB32 image for it to write to.
 */
#include "shell/tiles.h"

#include <QColor>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace gobix {

namespace {

// In the order of Picture's values, which picture() uses as indices.
constexpr std::array<const char*, kPictureCount> kResources = {
    ":/tiles/wall.xpm",   ":/tiles/floor.xpm",  ":/tiles/dot.xpm",    ":/tiles/player.xpm",
    ":/tiles/head1.xpm",  ":/tiles/head2.xpm",  ":/tiles/head3.xpm",  ":/tiles/bonus1.xpm",
    ":/tiles/bonus2.xpm", ":/tiles/bonus3.xpm", ":/tiles/bonus4.xpm",
};

}  // namespace

QImage load_picture(const char* resource) {
    QImage image(QString::fromLatin1(resource));
    if (image.isNull()) {
        throw std::runtime_error(std::string("missing picture ") + resource);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

TileSet::TileSet() {
    for (int i = 0; i < kPictureCount; ++i) {
        pictures_[i] = load_picture(kResources[i]);
    }
}

QImage blank_surface() {
    QImage surface(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    surface.fill(QColor::fromRgba(kBleu));
    return surface;
}

void paint_tile(QImage& surface, const QImage& tile, int x, int y) {
    // The part of the tile that lies on the surface, in the tile's own coordinates: at x = -5
    // columns start at 5, and a 20-wide tile at x = 90 on a surface 100 wide stops before column
    // 10. Wholly outside, the range is empty.
    const int left = std::max(0, -x);
    const int top = std::max(0, -y);
    const int right = std::min(tile.width(), surface.width() - x);
    const int bottom = std::min(tile.height(), surface.height() - y);
    // The surface's pixels are fetched once: each scanLine() call would check for sharing again.
    uchar* const pixels = surface.bits();
    const qsizetype stride = surface.bytesPerLine();
    for (int row = top; row < bottom; ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(tile.constScanLine(row));
        auto* to = reinterpret_cast<QRgb*>(pixels + (y + row) * stride);
        for (int col = left; col < right; ++col) {
            if (qAlpha(from[col]) != 0) {
                to[x + col] = from[col] | 0xFF000000u;
            }
        }
    }
}

}  // namespace gobix
