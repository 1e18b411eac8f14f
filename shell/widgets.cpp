/*
 * Builds and places the windows' controls, and keeps them in step with the zoom. A DesignLayout
 * gathers controls with their design values through add() and gives them real geometry and fonts
 * at each apply(). The message box takes its zoom once, when it is built, and afterwards only
 * defends its unwrapped size against QMessageBox's own sizing. The remaining helpers set palettes,
 * a window's normal place and the F11 key.
 */
#include "shell/widgets.h"

#include <QAbstractButton>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "shell/banded_window.h"
#include "shell/zoom.h"

namespace gobix {

namespace {

// A band of the credits box's painting: 4 MB.
constexpr int kBoxBandPixels = 1 << 20;

}  // namespace

FocusButton::FocusButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
}

void FocusButton::keyPressEvent(QKeyEvent* event) {
    // Repeats of a held key go to the base class, so holding Enter does not click over and over
    // here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// Only notes the control, which the layout does not own: it gets its place at the next apply() and
// must still exist then.
void DesignLayout::add(QWidget* control, QRect twips, std::optional<Font> font) {
    placed_.push_back({control, twips, font});
}

void DesignLayout::apply(const Zoom& zoom) const {
    for (const Placed& p : placed_) {
        p.control->setGeometry(
            zoom.twips(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()));
        if (p.font) {
            p.control->setFont(zoom.font(p.font->points, p.font->bold));
        }
    }
}

QRect normal_place(const QWidget* window, QRect design_twips, QSize content) {
    const QRect available = window->screen()->availableGeometry();
    const int title_bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // The title bar's height is taken off before the zoom is chosen: with 1920 by 1080 free and a
    // bar of 30, the content must fit 1920 by 1050. The place itself is then worked out in the
    // whole free area.
    const Zoom zoom =
        Zoom::fitting(available.size() - QSize(0, title_bar), window->screen()->devicePixelRatio());
    return zoom.normal_geometry(design_twips, content, available);
}

void add_full_screen_key(QWidget* window) {
    // A shortcut: the key never reaches the window's key handler or the control with the focus.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F11), window);
    QObject::connect(key, &QShortcut::activated, window, [window] {
        // Flips the full-screen bit alone. A maximized window keeps its maximized bit meanwhile,
        // which is how it comes back maximized.
        window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
    });
}

ZoomedMessageBox::ZoomedMessageBox(const QString& title, const QString& text, const Zoom& zoom,
                                   QWidget* parent)
    : QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent) {
    // Plain text keeps characters such as < from being read as markup.
    setTextFormat(Qt::PlainText);
    setFont(zoom.default_font());
    // The style's icon at its own size, enlarged as the game's pictures are.
    const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const QIcon information =
        style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    setIconPixmap(QPixmap::fromImage(zoom.picture(information.pixmap(icon).toImage())));
    if (QAbstractButton* ok = button(QMessageBox::Ok)) {
        ok->setIconSize(
            QSize(zoom.length(ok->iconSize().width()), zoom.length(ok->iconSize().height())));
    }
    if (QLayout* grid = layout()) {
        const QMargins m = grid->contentsMargins();
        grid->setContentsMargins(zoom.length(m.left()), zoom.length(m.top()),
                                 zoom.length(m.right()), zoom.length(m.bottom()));
        // A layout reports a spacing of -1 when its horizontal and vertical spacings differ; that
        // counts as 0 here rather than being scaled.
        grid->setSpacing(zoom.length(std::max(0, grid->spacing())));
    }
}

// A message box sizes itself again, wrapping its lines past 500 pixels, when it is shown and at
// each change of its layout: each time, its lines are given back their whole width.
void ZoomedMessageBox::showEvent(QShowEvent* event) {
    // The order matters: the base class sizes the box first, unwrap() then replaces that size, and
    // only the final size tells whether bands are needed.
    QMessageBox::showEvent(event);
    unwrap();
    const double ratio = devicePixelRatioF();
    // Counted in device pixels, against a limit of 2 * 1048576 = 2097152. A box of 800 by 700 at
    // ratio 2 has 2240000 and is banded; at ratio 1 it has 560000 and is not. Fractional ratios
    // are never banded, and a box shown again keeps the BandedWindow it has.
    const double pixels = width() * height() * ratio * ratio;
    if (banded_ == nullptr && ratio == std::floor(ratio) && pixels > 2 * kBoxBandPixels) {
        banded_ = std::make_unique<BandedWindow>(*this, kBoxBandPixels);
    }
}

// Defined here because the header only declares BandedWindow, and unique_ptr needs the whole type
// to delete it.
ZoomedMessageBox::~ZoomedMessageBox() = default;

bool ZoomedMessageBox::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        // Past the message box's own handler, which would wrap the lines again.
        const bool done = QDialog::event(event);  // NOLINT(bugprone-parent-virtual-call)
        unwrap();
        return done;
    }
    return QMessageBox::event(event);
}

void ZoomedMessageBox::unwrap() {
    // Qt's internal name for the label that holds the text. Should no such label be found, the box
    // keeps the size and wrapping that QMessageBox gave it.
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr) {
        return;
    }
    label->setWordWrap(false);
    // The layout is worked out afresh without wrapping before its size hint is read; the fixed
    // size then overrides the one set by QMessageBox.
    layout()->activate();
    setFixedSize(layout()->totalSizeHint());
}

QFont font_sans(double points, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void set_background(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget would not paint its Window colour and its parent would show
    // through.
    widget->setAutoFillBackground(true);
}

QLabel* make_label(QWidget* parent, const QString& text, const QColor& background,
                   const QColor& foreground, Qt::Alignment horizontal) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(horizontal | Qt::AlignTop);
    set_background(label, background);
    // Read back after set_background(), so that setting the text colour keeps the background just
    // given.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, foreground);
    label->setPalette(palette);
    return label;
}

QLineEdit* make_score_box(QWidget* parent, const QColor& foreground) {
    auto* box = new QLineEdit(parent);
    box->setFrame(false);
    box->setReadOnly(true);
    box->setEnabled(false);
    QPalette palette = box->palette();
    // The blue base holds for every state, but the text colour is set only for the active and
    // inactive ones. While the box is disabled its text keeps the palette's disabled colour;
    // `foreground` appears once it is enabled.
    palette.setColor(QPalette::Base, QColor(0, 0, 255));
    palette.setColor(QPalette::Active, QPalette::Text, foreground);
    palette.setColor(QPalette::Inactive, QPalette::Text, foreground);
    box->setPalette(palette);
    return box;
}

}  // namespace gobix
