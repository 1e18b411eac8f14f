#include "shell/shown_board.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace gobix {

namespace {

// At a whole zoom the board is drawn this many design rows at a time: at zoom 9 a band of the
// whole width takes 3.3 MB, where the whole board would take 93 MB.
constexpr int kBandRows = 16;
// Fewer where such a band would pass this many pixels (from zoom 10), so that the band stays
// near 4 MB at any zoom: at zoom 25 a band of 16 rows would take 25.6 MB.
constexpr int kBandPixels = 1 << 20;

// The design rows drawn at a time for a part `columns` design pixels wide at zoom `k`.
int band_rows(int columns, int k) {
    const qsizetype row = qsizetype{columns} * k * k;
    return static_cast<int>(
        std::clamp<qsizetype>(kBandPixels / std::max<qsizetype>(1, row), 1, kBandRows));
}

// The design pixels whose enlargement by `k` from `origin` covers `rect` of the window.
QRect design_cover(QRect rect, QPoint origin, int k) {
    const QRect from = rect.translated(-origin);
    const auto down = [k](int v) { return v >= 0 ? v / k : -((-v + k - 1) / k); };
    const int left = down(from.left());
    const int top = down(from.top());
    return {left, top, down(from.right()) - left + 1, down(from.bottom()) - top + 1};
}

}  // namespace

void ShownBoard::set_zoom(const Zoom& zoom, const QImage& surface) {
    zoom_ = zoom;
    doubled_ = zoom.whole() ? QImage() : enlarge(surface, zoom.picture_factor());
}

QRect ShownBoard::painted(const QImage& surface, QRect area) {
    if (!doubled_.isNull()) {
        enlarge_into(doubled_, surface, area, zoom_.picture_factor());
    }
    return on_window(area);
}

QRect ShownBoard::on_window(QRect area) const {
    if (zoom_.whole()) {
        return zoom_.pixels(area);
    }
    // Smoothing reaches a pixel into the neighbours.
    const double s = zoom_.scale();
    return QRectF(zoom_.origin() + QPointF(area.topLeft()) * s, QSizeF(area.size()) * s)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void ShownBoard::draw(QPainter& painter, const QImage& surface, const QRegion& region) const {
    const QPoint origin = zoom_.origin();
    if (!zoom_.whole()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(origin, QSizeF(surface.size()) * zoom_.scale()), doubled_);
        painter.restore();
        return;
    }
    const int k = zoom_.picture_factor();
    for (const QRect& rect : region) {
        const QRect cover = design_cover(rect, origin, k) & surface.rect();
        const int rows = band_rows(cover.width(), k);
        for (int top = cover.top(); top <= cover.bottom(); top += rows) {
            const QRect band(cover.left(), top, cover.width(),
                             std::min(rows, cover.bottom() + 1 - top));
            const QPoint at = zoom_.point(band.left(), band.top());
            if (k == 1) {
                painter.drawImage(at, surface, band);
            } else {
                painter.drawImage(at, enlarge(surface, band, k));
            }
        }
    }
}

}  // namespace gobix
