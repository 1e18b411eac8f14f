#include "shell/banded_window.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace gobix {

namespace {

// The events after which a widget may look otherwise, though Qt would only have asked for its
// repaint: with the window's painting turned off, that request is lost. Input and focus change
// the look of the widget they reach; the others may change the whole window's.
enum class LookChange { none, widget, window };

LookChange look_change(QEvent::Type type) {
    switch (type) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            return LookChange::widget;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            return LookChange::window;
        default:
            return LookChange::none;
    }
}

// The window's own copy, one band large, sent to the screen band by band.
class StoreTarget : public BandTarget {
  public:
    StoreTarget(QBackingStore& store, QWindow& window, QSize size)
        : store_(store), window_(window), size_(size) {}

    QPaintDevice* begin(QRect band) override {
        if (store_.size() != size_) {
            store_.resize(size_);
        }
        store_.beginPaint(QRect(QPoint(), band.size()));
        return store_.paintDevice();
    }

    void end(QRect band, const QRegion& painted) override {
        store_.endPaint();
        store_.flush(painted, &window_, -band.topLeft());
    }

  private:
    QBackingStore& store_;
    QWindow& window_;
    QSize size_;
};

}  // namespace

int band_rows(int width, int pixels) {
    return std::max(1, pixels / std::max(1, width));
}

void render_in_bands(QWidget& window, const QRegion& region, int rows, BandTarget& target) {
    const QRegion wanted = region & window.rect();
    const QRect bounds = wanted.boundingRect();
    rows = std::max(1, rows);
    for (int top = bounds.top(); top <= bounds.bottom(); top += rows) {
        const QRect band(bounds.left(), top, bounds.width(),
                         std::min(rows, bounds.bottom() + 1 - top));
        const QRegion part = wanted & band;
        if (part.isEmpty()) {
            continue;
        }
        QPaintDevice* device = target.begin(band);
        // render() puts the top-left corner of what it draws at the offset it is given.
        window.render(device, part.boundingRect().topLeft() - band.topLeft(), part);
        target.end(band, part);
    }
}

BandedWindow::BandedWindow(QWidget& window, int band_pixels)
    : window_(window), band_pixels_(band_pixels) {
    window_.setUpdatesEnabled(false);
    window_.createWinId();
    QWindow* handle = window_.windowHandle();
    store_ = std::make_unique<QBackingStore>(handle);
    handle->installEventFilter(this);
    watch(&window_);
}

BandedWindow::~BandedWindow() {
    window_.setUpdatesEnabled(true);
}

void BandedWindow::watch(QObject* object) {
    object->installEventFilter(this);
    for (QWidget* child : object->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

bool BandedWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.windowHandle()) {
        if (event->type() == QEvent::Expose && window_.windowHandle()->isExposed()) {
            paint(window_.rect());
        }
        return false;
    }
    if (event->type() == QEvent::ChildAdded) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
            watch(child);
        }
    }
    if (!watched->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<QWidget*>(watched);
    switch (look_change(event->type())) {
        case LookChange::widget:
            // The window's own input leaves its look alone; a child's changes the child.
            if (widget != &window_) {
                paint_later(QRect(widget->mapTo(&window_, QPoint()), widget->size()));
            }
            break;
        case LookChange::window:
            // A child moved, resized or hidden leaves its old place to be drawn again too.
            paint_later(window_.rect());
            break;
        case LookChange::none:
            break;
    }
    return false;
}

void BandedWindow::paint_later(const QRegion& region) {
    const bool first = waiting_.isEmpty();
    waiting_ += region;
    if (first) {
        QMetaObject::invokeMethod(
            this, [this] { paint(std::exchange(waiting_, QRegion())); }, Qt::QueuedConnection);
    }
}

void BandedWindow::paint(const QRegion& region) {
    QWindow* handle = window_.windowHandle();
    if (handle == nullptr || !window_.isVisible() || !handle->isExposed()) {
        return;
    }
    const QSize size(window_.width(), band_rows(window_.width(), band_pixels_));
    StoreTarget target(*store_, *handle, size);
    render_in_bands(window_, region, size.height(), target);
}

}  // namespace gobix
