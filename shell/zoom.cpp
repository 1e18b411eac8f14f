#include "shell/zoom.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "shell/widgets.h"

namespace gobix {

int zoom_for(QSize available) {
    const int across = available.width() / kGameWindowContent.width();
    const int down = available.height() / kGameWindowContent.height();
    return std::max(1, std::min(across, down));
}

int screen_zoom(const QScreen* screen) {
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen == nullptr ? 1 : zoom_for(screen->availableGeometry().size());
}

QImage enlarge(const QImage& image, int k) {
    if (k == 1) {
        return image;
    }
    QImage big(image.size() * k, image.format());
    enlarge_into(big, image, image.rect(), k);
    return big;
}

void enlarge_into(QImage& big, const QImage& image, QRect area, int k) {
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const qsizetype left = qsizetype{area.left()} * k;
        auto* to = reinterpret_cast<QRgb*>(big.scanLine(y * k)) + left;
        for (int x = area.left(); x <= area.right(); ++x) {
            std::fill_n(to + qsizetype{x - area.left()} * k, k, from[x]);
        }
        for (int copy = 1; copy < k; ++copy) {
            auto* row = reinterpret_cast<QRgb*>(big.scanLine(y * k + copy)) + left;
            std::copy_n(to, qsizetype{area.width()} * k, row);
        }
    }
}

QFont Zoom::font(double points, bool bold) const {
    return font_sans(points * k_, bold);
}

QFont Zoom::default_font() const {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * k_);
    return font;
}

QRect Zoom::normal_geometry(QRect design, QSize content, QRect available) const {
    QRect normal(design.topLeft(), design.size().expandedTo(pixels(content)));
    if (available.isValid()) {
        normal.moveRight(std::min(normal.right(), available.right()));
        normal.moveBottom(std::min(normal.bottom(), available.bottom()));
        normal.moveLeft(std::max(normal.left(), available.left()));
        normal.moveTop(std::max(normal.top(), available.top()));
    }
    return normal;
}

}  // namespace gobix
