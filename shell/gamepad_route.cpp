// Where a pad's press goes: always to the window in front, as a key or a button click.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/gamepad.h"

namespace gobix {

namespace {

// Clicks once the pad's handler has returned: the click may open a modal window, whose own event
// loop must not run inside the pad's timer (Qt would not call that timer again until it ended).
void click_later(QAbstractButton* button) {
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// A key press and release, delivered as the keyboard's: to the focused control when the game
// window is active, else to the window, so that the game's key handler sees it first.
void press_key(Form1& game, Qt::Key key, const QString& text) {
    QWidget* receiver = QApplication::focusWidget();
    if (receiver == nullptr || (receiver != &game && !game.isAncestorOf(receiver))) {
        receiver = &game;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(receiver, &release);
}

void press_in_game(Form1& game, PadPress press) {
    switch (press) {
        case PadPress::Left:
            return press_key(game, Qt::Key_Left, {});
        case PadPress::Right:
            return press_key(game, Qt::Key_Right, {});
        case PadPress::Up:
            return press_key(game, Qt::Key_Up, {});
        case PadPress::Down:
            return press_key(game, Qt::Key_Down, {});
        case PadPress::South:
            return press_key(game, Qt::Key_Space, QStringLiteral(" "));
        case PadPress::Start:
            return click_later(game.about_button());
    }
}

Form2* title_window() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* title = qobject_cast<Form2*>(w); title != nullptr && title->isVisible()) {
            return title;
        }
    }
    return nullptr;
}

}  // namespace

void press_in_windows(PadPress press) {
    const bool button = press == PadPress::South || press == PadPress::Start;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isMinimized()) {
        return;  // out of the player's sight, as out of the keyboard's reach
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (button && box->button(QMessageBox::Ok) != nullptr) {
            click_later(box->button(QMessageBox::Ok));
        }
    } else if (auto* game = qobject_cast<Form1*>(modal)) {
        if (!game->stands_still()) {  // paused, out of sight or left for another program
            press_in_game(*game, press);
        }
    } else if (Form2* title = modal == nullptr ? title_window() : nullptr) {
        if (button && !title->isMinimized()) {
            click_later(title->go_button());
        }
    }
}

}  // namespace gobix
