// Small helpers that build the windows' controls from their design values.
#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

namespace gobix {

// A push button that Enter presses while it has the focus, as Space does. It is never a dialog's
// default button, so Enter typed into another control leaves it alone.
class FocusButton : public QPushButton {
  public:
    FocusButton(const QString& text, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class BandedWindow;
class Zoom;

// The controls of a window with their design places (in twips) and fonts, placed again at each
// zoom.
class DesignLayout {
  public:
    struct Font {
        double points;
        bool bold;
    };
    // `font` unset: the control keeps the window's default font.
    void add(QWidget* control, QRect twips, std::optional<Font> font = std::nullopt);
    void apply(const Zoom& zoom) const;

  private:
    struct Placed {
        QWidget* control;
        QRect twips;
        std::optional<Font> font;
    };
    std::vector<Placed> placed_;
};

// Where `window` stands when not maximized (see Zoom::normal_geometry): on its screen, at the
// whole zoom at which its content fits there below a title bar of the style's height, so that the
// window manager's frame finds room too.
QRect normal_place(const QWidget* window, QRect design_twips, QSize content);

// F11 makes `window` fill the whole screen, and leaves it again for the state it had before.
void add_full_screen_key(QWidget* window);

// A message box with the information icon and an OK button, drawn at `zoom`: its font, icon and
// margins enlarged like the windows, its lines never wrapped (a message box keeps itself narrower
// than 500 pixels otherwise, which the lines pass at zoom 3).
// Where its whole copy would take more than two bands of a million pixels (from about zoom 14),
// it is painted a band at a time (see BandedWindow).
class ZoomedMessageBox : public QMessageBox {
  public:
    ZoomedMessageBox(const QString& title, const QString& text, const Zoom& zoom, QWidget* parent);
    ~ZoomedMessageBox() override;
    // Whether it is painted a band at a time.
    bool banded() const { return banded_ != nullptr; }

    bool event(QEvent* event) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void unwrap();

    std::unique_ptr<BandedWindow> banded_;
};

// The sans-serif face that stands in for the design's fonts.
QFont font_sans(double points, bool bold);

void set_background(QWidget* widget, const QColor& colour);

// An opaque label with its text at the top of its box.
QLabel* make_label(QWidget* parent, const QString& text, const QColor& background,
                   const QColor& foreground, Qt::Alignment horizontal = Qt::AlignLeft);

// A flat, borderless, read-only box that starts disabled and empty.
QLineEdit* make_score_box(QWidget* parent, const QColor& foreground);

}  // namespace gobix
