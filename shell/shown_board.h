// The game's board as its window shows it: the surface the rules paint, in design pixels, drawn at
// the window's zoom.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include "shell/zoom.h"

class QPainter;

namespace gobix {

class ShownBoard {
  public:
    // Follows a new zoom of the window; `surface` is the board as painted so far.
    void set_zoom(const Zoom& zoom, const QImage& surface);
    // The part `area` of `surface` was painted: returns the part of the window to draw again.
    QRect painted(const QImage& surface, QRect area);
    // Draws the parts of `surface` that fall into `region` of the window.
    void draw(QPainter& painter, const QImage& surface, const QRegion& region) const;

  private:
    QRect on_window(QRect area) const;

    Zoom zoom_;
    // At a fractional zoom, the surface at twice its size, kept up to date as it is painted and
    // reduced with smoothing as it is drawn. Whole zooms enlarge only the part being drawn, so the
    // memory they take does not grow with the zoom.
    QImage doubled_;
};

}  // namespace gobix
