#include "shell/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QWindow>
#include <cstdlib>
#include <variant>

#include "frontend/window_keys.h"
#include "game/handlers.h"
#include "shell/current_directory.h"
#include "shell/design_controls.h"
#include "shell/keys.h"
#include "shell/pause_sign.h"
#include "shell/sound_output.h"
#include "shell/widgets.h"
#include "sound_files/command.h"

namespace gobix {

Form1::Form1(nombre record, SoundOutput& sound, QWidget* parent)
    : QDialog(parent), sound_(sound), surface_(blank_surface()) {
    end_program = [] { std::_Exit(0); };
    setWindowTitle(QStringLiteral("Kilto Club 1996"));
    set_background(this, colour(frontend::kGameBackground));
    create_controls();
    set_zoom(Zoom::fitting(screen()->availableGeometry().size(), screen()->devicePixelRatio()));
    setGeometry(normal_place(this, {1500, 1920, 7440, 4800}, kGameWindowContent));
    setWindowState(Qt::WindowMaximized);
    add_full_screen_key(this);
    create_timers();
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { away_ = state != Qt::ApplicationActive; });

    jeu_.record = record;
    Form_Load(jeu_);
    for (QTimer& t : timers_) {
        t.start();
    }
}

Form1::~Form1() {
    qApp->removeEventFilter(this);
}

void Form1::create_controls() {
    // In creation order; the hidden image controls are the tile set.
    make_controls(this, frontend::kGameControls, layout_);
    command1_ = design_control<QPushButton>(this, "kc");
    text1_ = design_control<QLineEdit>(this, "text1");
    text2_ = design_control<QLineEdit>(this, "text2");
    text3_ = design_control<QLineEdit>(this, "text3");
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(*this); });
    // Labels never take the focus; the disabled score boxes not until play is under way.
    set_tab_order(this, frontend::kGameControls);
    text2_->setFocus();
}

// Places the controls and the board at `zoom`; the window follows its size with it.
void Form1::set_zoom(const Zoom& zoom) {
    zoom_ = zoom;
    setFont(zoom.default_font());
    layout_.apply(zoom);
    shown_.set_zoom(zoom, surface_);
    update();
}

void Form1::create_timers() {
    for (int i = 0; i < kTimerCount; ++i) {
        QTimer& t = timers_[i];
        t.setTimerType(Qt::PreciseTimer);
        t.setInterval(kDesignIntervals[i]);
        connect(&t, &QTimer::timeout, this, [this, timer = static_cast<Timer>(i)] {
            if (!stands_still()) {
                on_timer(jeu_, timer);
            }
        });
    }
}

QLineEdit* Form1::text_box(int number) const {
    switch (number) {
        case 1:
            return text1_;
        case 2:
            return text2_;
        case 3:
            return text3_;
        default:
            return nullptr;
    }
}

void Form1::paint_picture(Picture p, int x, int y) {
    paint_tile(surface_, tiles_.picture(p), x, y);
    update(shown_.painted(surface_, QRect(x, y, kTile, kTile)));
}

void Form1::set_text(TextBox b, const std::string& text) {
    box(b)->setText(QString::fromStdString(text));
}

void Form1::enable(TextBox b) {
    box(b)->setEnabled(true);
}

int Form1::interval(Timer t) const {
    return timers_[static_cast<int>(t)].interval();
}

void Form1::set_interval(Timer t, int ms) {
    QTimer& timer = timers_[static_cast<int>(t)];
    if (timer.isActive()) {
        timer.start(ms);
    } else {
        timer.setInterval(ms);
    }
}

int Form1::send_command(const std::string& text) {
    // A command that plays its sound to the end holds this thread, and with it the queued
    // repaints: bring to the screen first everything painted and written until now, so that the
    // player sees the game stand still as it was left (a capture's lost life already gone). Only
    // the queued update is drawn: repainting the whole window would take a few milliseconds more.
    const ParsedCommand parsed = parse_command(text);
    const auto* command = std::get_if<SoundCommand>(&parsed);
    const bool waits = command != nullptr && command->wait;
    if (waits) {
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    }
    const int result = sound_.execute(text);
    sound_held_thread_ = sound_held_thread_ || waits;
    return result;
}

void Form1::beep() {
    sound_.beep();
}

std::string Form1::current_directory() const {
    return gobix::current_directory();
}

int Form1::message_box(const std::string& text, int /*code*/, const std::string& title,
                       const std::string& /*help_file*/, int /*help_topic*/) {
    // The help file is not supplied, so the box offers no help button.
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ZoomedMessageBox box(QString::fromStdString(title), shown, zoom_, this);
    about_open_ = true;
    box.exec();
    about_open_ = false;
    constexpr int kOk = 1;
    return kOk;
}

void Form1::close_and_end() {
    hide();
    end_program();
}

void Form1::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // Closed other than by Escape: the title window it returns to is silent, and no tick that
    // fell due acts any more.
    if (event->isAccepted()) {
        closed_ = true;
        sound_.stop_all();
    }
}

void Form1::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    shown_.draw(painter, surface_, event->region());
    if (pause_) {
        draw_pause_sign(painter, zoom_);
    }
    if (sound_.muted()) {
        draw_mute_sign(painter, frontend::kGameMuteSign, zoom_);
    }
}

void Form1::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const Zoom zoom = Zoom::fitting(size(), devicePixelRatioF());
    if (zoom != zoom_) {
        set_zoom(zoom);
    }
}

void Form1::toggle_pause() {
    pause_ = !pause_;
    update(pause_sign_area(zoom_));
}

void Form1::toggle_sound() {
    sound_.set_muted(!sound_.muted());
    update(sign_rect(frontend::kGameMuteSign, zoom_));
}

bool Form1::stands_still() {
    catch_up();
    return about_open_ || pause_ || out_of_sight_ || away_ || closed_;
}

// A sound played to its end held this thread, and whatever the window system said meanwhile (the
// window minimised, say) still waits behind the timers that fell due during the sound. Hear it
// before any of them acts, without running a timer or taking the player's input meanwhile.
void Form1::catch_up() {
    if (!sound_held_thread_) {
        return;
    }
    sound_held_thread_ = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // Escape belongs to the game's key handler; it must not close the dialog by itself.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        follow_sight();
    }
    QDialog::changeEvent(event);
}

// A minimised window, or one the window manager has unmapped (another desktop, say), is out of
// sight: a game left there must not go on without its player.
void Form1::follow_sight() {
    const QWindow* window = windowHandle();
    const bool unmapped = window != nullptr && window->isVisible() && !window->isExposed();
    out_of_sight_ = isMinimized() || unmapped;
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        follow_sight();
    }
    // Key preview: the game's handler sees every key press first, whichever of this window's
    // controls has the focus, and the key then goes on to that control.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* first_receiver = QApplication::focusWidget();
        const bool ours = widget == this || isAncestorOf(widget);
        if (ours && (widget == first_receiver || (first_receiver == nullptr && widget == this))) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // P, Pause and M belong to the window, not to the game; while paused, every key but
            // those and Escape is ignored, as while the credits box is open.
            const int code = virtual_key_code(key->key());
            switch (frontend::route_key(code, key->isAutoRepeat(), pause_)) {
                case frontend::KeyRoute::toggle_pause:
                    toggle_pause();
                    return true;
                case frontend::KeyRoute::toggle_sound:
                    toggle_sound();
                    return true;
                case frontend::KeyRoute::dropped:
                    return true;
                case frontend::KeyRoute::game:
                    break;
            }
            const int shift = static_cast<int>(key->modifiers() >> 25) & 0x7;
            Form_KeyDown(jeu_, code, shift);
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace gobix
