// The board as the game window would show it, painted with the tile pictures.
#pragma once

#include <QImage>

#include "shell/tiles.h"

namespace gobix::replay {

class Surface {
  public:
    Surface() : image_(blank_surface()) {}
    void paint(Picture p, int x, int y) { paint_tile(image_, tiles_.picture(p), x, y); }
    const QImage& image() const { return image_; }

  private:
    TileSet tiles_;
    QImage image_;
};

}  // namespace gobix::replay
