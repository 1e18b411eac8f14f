// Where a pad's press goes: always to the window in front, as a key or a button click.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "frontend/pad_route.h"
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
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isMinimized()) {
        return;  // out of the player's sight, as out of the keyboard's reach
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* game = qobject_cast<Form1*>(modal);
    Form2* title = modal == nullptr ? title_window() : nullptr;
    if (title != nullptr && title->isMinimized()) {
        return;
    }
    using frontend::PadWindow;
    const PadWindow window = box != nullptr    ? PadWindow::credits_box
                             : game != nullptr ? PadWindow::game
                                               : PadWindow::title;
    if (box == nullptr && game == nullptr && title == nullptr) {
        return;
    }
    switch (frontend::pad_action(press, window, game != nullptr && game->stands_still())) {
        case frontend::PadAction::none:
            return;
        case frontend::PadAction::key_left:
            return press_key(*game, Qt::Key_Left, {});
        case frontend::PadAction::key_right:
            return press_key(*game, Qt::Key_Right, {});
        case frontend::PadAction::key_up:
            return press_key(*game, Qt::Key_Up, {});
        case frontend::PadAction::key_down:
            return press_key(*game, Qt::Key_Down, {});
        case frontend::PadAction::key_space:
            return press_key(*game, Qt::Key_Space, QStringLiteral(" "));
        case frontend::PadAction::click_about:
            return click_later(game->about_button());
        case frontend::PadAction::click_go:
            return click_later(title->go_button());
        case frontend::PadAction::close_box:
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                click_later(ok);
            }
            return;
    }
}

}  // namespace gobix
