/*
 * Chooses a zoom for the room there is and turns design measures, pictures and fonts into window
 * pixels with it. Zoom::fitting() gets its scale from zoom_for() and centres the design; the
 * lengths, points and rectangles all round through length(), so that they agree with each other.
 * Pictures go through enlarge(), which repeats pixels, and are smoothed down afterwards only at a
 * fractional scale.
 */
#include "shell/zoom.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "shell/widgets.h"

namespace gobix {

double zoom_for(QSize client, double ratio) {
    // The choice is made in device pixels and brought back to logical ones: a choice of 3 at ratio
    // 2 is a zoom of 1.5, while a choice of 1 there would be 0.5 and is raised to 1.
    const double device =
        frontend::zoom_choice(client.width() * ratio, client.height() * ratio, ratio);
    return std::max(1.0, device / ratio);
}

Zoom Zoom::fitting(QSize client, double ratio) {
    const double scale = zoom_for(client, ratio);
    const int across = static_cast<int>(std::lround(kDesign.width() * scale));
    const int down = static_cast<int>(std::lround(kDesign.height() * scale));
    return Zoom(scale, {std::max(0, (client.width() - across) / 2),
                        std::max(0, (client.height() - down) / 2)});
}

bool Zoom::whole() const {
    return scale_ == std::floor(scale_);
}

int Zoom::picture_factor() const {
    return static_cast<int>(std::ceil(scale_));
}

int Zoom::length(int design_pixels) const {
    return static_cast<int>(std::lround(design_pixels * scale_));
}

QPoint Zoom::point(int x, int y) const {
    return origin_ + QPoint(length(x), length(y));
}

QRect Zoom::pixels(QRect design) const {
    const QPoint top_left = point(design.x(), design.y());
    // The size comes from the two rounded edges, not from a rounded width. At zoom 1.5, a
    // rectangle at x = 1 of width 1 spans 2 to 3, and its neighbour at x = 2 spans 3 to 5: no gap
    // and no overlap.
    const QPoint past = point(design.x() + design.width(), design.y() + design.height());
    return {top_left, QSize(past.x() - top_left.x(), past.y() - top_left.y())};
}

QImage Zoom::picture(const QImage& image) const {
    QImage big = enlarge(image, picture_factor());
    if (whole()) {
        return big;
    }
    QImage reduced(length(image.width()), length(image.height()),
                   QImage::Format_ARGB32_Premultiplied);
    reduced.fill(Qt::transparent);
    QPainter painter(&reduced);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target is the exact, unrounded size: a picture 15 wide at zoom 1.5 is drawn 22.5 wide
    // into an image 23 wide, so its pixels stay on the design's scale.
    painter.drawImage(QRectF(0, 0, image.width() * scale_, image.height() * scale_), big);
    return reduced;
}

QImage enlarge(const QImage& image, int k) {
    return k == 1 ? image : enlarge(image, image.rect(), k);
}

QImage enlarge(const QImage& image, QRect area, int k) {
    // Clipped first, so an area reaching past the image yields a smaller result than k times what
    // was asked for.
    area &= image.rect();
    QImage big(area.size() * k, image.format());
    for (int y = 0; y < area.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(area.top() + y));
        auto* to = reinterpret_cast<QRgb*>(big.scanLine(y * k));
        for (int x = 0; x < area.width(); ++x) {
            std::fill_n(to + qsizetype{x} * k, k, from[area.left() + x]);
        }
        // The first line of each block row is built pixel by pixel; the k - 1 lines below are
        // copies of it.
        for (int copy = 1; copy < k; ++copy) {
            std::copy_n(to, big.width(), reinterpret_cast<QRgb*>(big.scanLine(y * k + copy)));
        }
    }
    return big;
}

// `big` must hold 32-bit pixels and be at least k times as large as `image`, as lines are written
// with no check of its size.
void enlarge_into(QImage& big, const QImage& image, QRect area, int k) {
    area &= image.rect();
    const QImage part = enlarge(image, area, k);
    for (int y = 0; y < part.height(); ++y) {
        std::copy_n(
            reinterpret_cast<const QRgb*>(part.constScanLine(y)), part.width(),
            reinterpret_cast<QRgb*>(big.scanLine(area.top() * k + y)) + qsizetype{area.left()} * k);
    }
}

QFont Zoom::font(double points, bool bold) const {
    return font_sans(points * scale_, bold);
}

QFont Zoom::default_font() const {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * scale_);
    return font;
}

QRect Zoom::normal_geometry(QRect design_twips, QSize content, QRect available) const {
    // Rounded down and without an origin: at zoom 2.6 the window is laid out at 2, and content 650
    // wide takes 1300.
    const Zoom whole(std::floor(scale_));
    const QRect design = whole.twips(design_twips.x(), design_twips.y(), design_twips.width(),
                                     design_twips.height());
    QSize size = design.size().expandedTo(
        QSize(whole.length(content.width()), whole.length(content.height())));
    if (!available.isValid()) {
        return {design.topLeft(), size};
    }
    // Size before place: once the window is no larger than the area, moving it back from the right
    // and bottom edges cannot push a design place of 0 or more past the top-left corner.
    size = size.boundedTo(available.size());
    QRect normal(available.topLeft() + design.topLeft(), size);
    normal.moveRight(std::min(normal.right(), available.right()));
    normal.moveBottom(std::min(normal.bottom(), available.bottom()));
    return normal;
}

}  // namespace gobix
