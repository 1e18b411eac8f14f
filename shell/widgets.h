// Small helpers that build the windows' controls from their design values.
#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>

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

// The sans-serif face that stands in for the design's fonts.
QFont font_sans(double points, bool bold);

void set_background(QWidget* widget, const QColor& colour);

// An opaque label with its text at the top of its box.
QLabel* make_label(QWidget* parent, const QRect& geometry, const QString& text, const QFont& font,
                   const QColor& background, const QColor& foreground,
                   Qt::Alignment horizontal = Qt::AlignLeft);

// A flat, borderless, read-only box that starts disabled and empty.
QLineEdit* make_score_box(QWidget* parent, const QRect& geometry, const QFont& font,
                          const QColor& foreground);

}  // namespace gobix
