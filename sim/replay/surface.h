// The board as the game window would show it, painted with the tile pictures.
#pragma once

#include "pictures/artwork.h"
#include "pictures/surface.h"

namespace gobix::replay {

class Surface {
  public:
    Surface() : image_(pictures::blank_surface()) {}
    void paint(Picture p, int x, int y) { pictures::paint_tile(image_, pictures::tile(p), x, y); }
    const pictures::Image& image() const { return image_; }

  private:
    pictures::Image image_;
};

}  // namespace gobix::replay
