#include "shell/banded_window.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace gobix {

BandedWindow::BandedWindow(QWidget& window, int band_pixels)
    : window_(window), band_pixels_(band_pixels) {
    window_.createWinId();
    QWindow* handle = window_.windowHandle();
    store_ = std::make_unique<QBackingStore>(handle);
    handle->installEventFilter(this);
    window_.installEventFilter(this);
}

BandedWindow::~BandedWindow() = default;

// Qt paints a window when the window system shows it (an expose) and when a widget asked for a
// repaint (an update request, one for all the requests since the last). The expose is taken from
// it, so Qt never calls the window shown (mapped) and lets every update request go unanswered:
// both are answered here instead.
bool BandedWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.windowHandle() && event->type() == QEvent::Expose) {
        paint_later();
        return true;
    }
    if (watched == &window_ && event->type() == QEvent::UpdateRequest) {
        paint_later();
    }
    return false;
}

void BandedWindow::paint_later() {
    if (!waiting_) {
        waiting_ = true;
        QMetaObject::invokeMethod(
            this, [this] { paint(); }, Qt::QueuedConnection);
    }
}

// Each band is drawn at the corner of the band-sized copy and sent to its place on the window (Qt's
// copy waits for the window system to have read what it sent before it is painted on again).
void BandedWindow::paint() {
    waiting_ = false;
    QWindow* handle = window_.windowHandle();
    if (handle == nullptr || !window_.isVisible() || !handle->isExposed()) {
        return;
    }
    const int width = window_.width();
    const int rows = std::max(1, band_pixels_ / std::max(1, width));
    if (store_->size() != QSize(width, rows)) {
        store_->resize(QSize(width, rows));
    }
    for (int top = 0; top < window_.height(); top += rows) {
        const QRect band(0, top, width, std::min(rows, window_.height() - top));
        store_->beginPaint(QRect(QPoint(), band.size()));
        window_.render(store_->paintDevice(), QPoint(), band);
        store_->endPaint();
        store_->flush(band, handle, -band.topLeft());
    }
}

}  // namespace gobix
