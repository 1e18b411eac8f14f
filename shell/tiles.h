// The tile pictures and the board's drawing surface.
#pragma once

#include <QImage>
#include <array>

#include "pictures/surface.h"
#include "port/window_port.h"

namespace gobix {

// The ten tile pictures, loaded once from the program's resources.
class TileSet {
  public:
    TileSet();
    const QImage& picture(Picture p) const { return pictures_[static_cast<int>(p)]; }

  private:
    std::array<QImage, kPictureCount> pictures_;
};

// Loads one of the program's pictures (a resource path such as ":/tiles/wall.xpm") as ARGB32.
QImage load_picture(const char* resource);

// A new, all-blue drawing surface for the game window.
QImage blank_surface();

// Paints a tile at its own size: opaque pixels replace the surface's, transparent ones leave it
// as it was. Whatever falls outside the surface is dropped.
void paint_tile(QImage& surface, const QImage& tile, int x, int y);

}  // namespace gobix
