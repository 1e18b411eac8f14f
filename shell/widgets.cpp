#include "shell/widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace gobix {

FocusButton::FocusButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
}

void FocusButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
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
    widget->setAutoFillBackground(true);
}

QLabel* make_label(QWidget* parent, const QRect& geometry, const QString& text, const QFont& font,
                   const QColor& background, const QColor& foreground, Qt::Alignment horizontal) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(horizontal | Qt::AlignTop);
    set_background(label, background);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, foreground);
    label->setPalette(palette);
    return label;
}

QLineEdit* make_score_box(QWidget* parent, const QRect& geometry, const QFont& font,
                          const QColor& foreground) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(geometry);
    box->setFont(font);
    box->setFrame(false);
    box->setReadOnly(true);
    box->setEnabled(false);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(0, 0, 255));
    palette.setColor(QPalette::Active, QPalette::Text, foreground);
    palette.setColor(QPalette::Inactive, QPalette::Text, foreground);
    box->setPalette(palette);
    return box;
}

}  // namespace gobix
