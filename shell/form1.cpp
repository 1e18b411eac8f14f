#include "shell/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <variant>

#include "frontend/window_keys.h"
#include "game/handlers.h"
#include "game/sounds.h"
#include "shell/current_directory.h"
#include "shell/design_controls.h"
#include "shell/keys.h"
#include "shell/pause_sign.h"
#include "shell/share.h"
#include "shell/sound_output.h"
#include "shell/widgets.h"
#include "sound_files/command.h"

namespace gobix {

namespace {

constexpr double kShareLinePoints = 7.5;

}  // namespace

Form1::Form1(nombre record, SoundOutput& sound, QWidget* parent)
    : QDialog(parent),
      sound_(sound),
      surface_(blank_surface()),
      lengths_(playback::built_in_sound_lengths()),
      session_(*this, lengths_,
               {.input = {},
                .tick = [this](Timer timer) { ticking_ = timer; },
                .after_handler = [this] { return after_handler(); }}) {
    attach(session_);
    started_.start();
    time_.start(now());
    end_program = [] { std::_Exit(0); };
    setWindowTitle(QStringLiteral("Kilto Club 1996"));
    set_background(this, colour(frontend::kGameBackground));
    create_controls();
    set_zoom(Zoom::fitting(screen()->availableGeometry().size(), screen()->devicePixelRatio()));
    setGeometry(normal_place(this, {1500, 1920, 7440, 4800}, kGameWindowContent));
    setWindowState(Qt::WindowMaximized);
    add_full_screen_key(this);
    wake_timer_.setSingleShot(true);
    wake_timer_.setTimerType(Qt::PreciseTimer);
    connect(&wake_timer_, &QTimer::timeout, this, &Form1::wake);
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { hold(away_, state != Qt::ApplicationActive); });

    session_.jeu().record = record;
    session_.record();  // for sharing it
    session_.load();
    set_wake_timer();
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
    connect(command1_, &QPushButton::clicked, this, [this] {
        if (paused_.on()) {
            Command1_Click(*this);  // the credits box only, shown while the game stays paused
        } else {
            add_input(playback::Input::Kind::click, 0, 0);
        }
    });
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

// What is due by now runs in the headless runner's order; a handler that waits for a sound leaves
// the session's clock ahead of real time until the sound's end.
void Form1::wake() {
    if (stepping_ || releasing_ || closed_) {
        // The credits box's own loop inside a handler, or a held key coming back through the key
        // handler: the wake that is running goes on from there, in order, instead of nesting.
        return;
    }
    const double real = now();
    time_.see(real);
    if (!time_.held()) {
        wake_now_ = real;
        reached_ = time_.at(real);
        release_held();
        stepping_ = true;
        session_.step(reached_);
        stepping_ = false;
        show_share_line();
    }
    set_wake_timer();
}

playback::SessionHooks::Next Form1::after_handler() {
    if (ticking_) {
        const Timer timer = *ticking_;
        ticking_.reset();
        emit ticked(timer);
    }
    return playback::SessionHooks::Next::go_on;
}

void Form1::set_wake_timer() {
    const playback::Millis due = session_.next_due();
    if (closed_ || session_.closed() || time_.held() || due == playback::kNever) {
        wake_timer_.stop();  // what ends the hold wakes the window
        return;
    }
    const double at = time_.real_at(due);
    time_.expect(at);
    wake_timer_.start(std::max(0, static_cast<int>(std::ceil(at - now()))));
}

void Form1::hold(playback::Hold& reason, bool on) {
    if (reason.on() == on) {
        return;
    }
    const double real = now();
    time_.see(real);
    reason.set(time_, real, on);
    if (!stepping_) {
        wake();
    }
}

// An input at its real time: taken when the game gets there, after a waited sound's end.
void Form1::add_input(playback::Input::Kind kind, int code, int shift) {
    if (closed_ || about_open_.on()) {
        return;
    }
    const double real = now();
    time_.see(real);
    session_.add_input({time_.at(real), kind, code, shift});
    wake();
}

void Form1::to_screen(std::function<void()> call) {
    if (holding()) {
        held_.push_back({session_.clock().now(), std::move(call)});
    } else {
        call();
    }
}

void Form1::release_held() {
    releasing_ = true;
    while (!held_.empty() && held_.front().at <= reached_) {
        const std::function<void()> call = std::move(held_.front().call);
        held_.pop_front();
        call();
    }
    releasing_ = false;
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
    to_screen([this, p, x, y] {
        paint_tile(surface_, tiles_.picture(p), x, y);
        update(shown_.painted(surface_, QRect(x, y, kTile, kTile)));
    });
}

void Form1::set_text(TextBox b, const std::string& text) {
    to_screen([this, b, text] { box(b)->setText(QString::fromStdString(text)); });
}

void Form1::enable(TextBox b) {
    to_screen([this, b] { box(b)->setEnabled(true); });
}

// A sound that the game waits for plays on its own; the session's clock, not this thread, waits
// for its end. What was painted and written until then is what the player sees meanwhile, as the
// game stands still: it goes to the screen at once (a capture's lost life already gone).
int Form1::sound_command(const std::string& text) {
    const ParsedCommand parsed = parse_command(text);
    const auto* command = std::get_if<SoundCommand>(&parsed);
    const bool waits = command != nullptr && command->wait;
    if (!waits) {
        if (holding()) {
            to_screen([this, text] { sound_.execute(text); });
            return 0;
        }
        return sound_.execute(text);
    }
    game_over_sent_ = command->file_name() == kHalleluj && session_.clock().running();
    if (holding()) {
        to_screen([this, text] { sound_.start(text); });
        return 0;
    }
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    // Woken late, the sound still lasts its whole length from now: the game falls behind.
    time_.fall_behind(wake_now_, session_.clock().now());
    return sound_.start(text);
}

void Form1::sound_held(const std::string& /*text*/) {
    if (game_over_sent_) {
        game_over_sent_ = false;
        game_over_until_ = session_.clock().now();
        show_share_line();
    }
}

void Form1::beep() {
    to_screen([this] { sound_.beep(); });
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
    hold(about_open_, true);
    box.exec();
    hold(about_open_, false);
    constexpr int kOk = 1;
    return kOk;
}

void Form1::closed_by_game() {
    hide();
    end_program();
}

void Form1::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // Closed other than by Escape: the title window it returns to is silent, and no tick that
    // fell due acts any more.
    if (event->isAccepted()) {
        closed_ = true;
        wake_timer_.stop();
        sound_.stop_all();
    }
}

void Form1::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    shown_.draw(painter, surface_, event->region());
    if (paused_.on()) {
        draw_pause_sign(painter, zoom_);
    }
    if (!share_line_.isEmpty()) {
        painter.setPen(QColor(255, 255, 0));
        painter.setFont(zoom_.font(kShareLinePoints, true));
        painter.drawText(share_line_rect(), Qt::AlignCenter | Qt::TextSingleLine, share_line_);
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
    hold(paused_, !paused_.on());
    update(pause_sign_area(zoom_));
    show_share_line();
}

// The strip under the board, across the window.
QRect Form1::share_line_rect() const {
    return zoom_.pixels({0, kSurfaceHeight, kGameWindowContent.width(),
                         kGameWindowContent.height() - kSurfaceHeight});
}

void Form1::show_share_line() {
    QString line;
    if (can_share()) {
        line = share_line_.isEmpty() ? kShareHint : share_line_;
    }
    if (line != share_line_) {
        share_line_ = line;
        update(share_line_rect());
    }
}

void Form1::share() {
    const std::optional<playback::Script> played = session_.played(reached_);
    share_line_ = played ? share_game(*played, session_.score_at(reached_), documents_folder())
                         : QStringLiteral("Cette partie est trop longue pour être partagée.");
    update(share_line_rect());
}

void Form1::toggle_sound() {
    sound_.set_muted(!sound_.muted());
    update(sign_rect(frontend::kGameMuteSign, zoom_));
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
    hold(out_of_sight_, isMinimized() || unmapped);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        follow_sight();
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        key_pressed(watched, static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Key preview: the game's handler sees every key press first, whichever of this window's controls
// has the focus, and the key then goes on to that control. Returns whether the key stops here.
bool Form1::key_pressed(QObject* watched, QKeyEvent* key) {
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* first_receiver = QApplication::focusWidget();
    const bool ours = widget == this || isAncestorOf(widget);
    if (!ours || !(widget == first_receiver || (first_receiver == nullptr && widget == this))) {
        return false;
    }
    if (key->key() == Qt::Key_S && !key->isAutoRepeat() && can_share()) {
        share();
        return true;
    }
    if (holding()) {
        // A sound the game waits for is playing: the key, Escape and the window's own keys
        // included, comes to the game and its control at the sound's end.
        std::shared_ptr<QKeyEvent> later(key->clone());
        to_screen([widget = QPointer<QWidget>(widget), later] {
            if (widget != nullptr) {
                QCoreApplication::sendEvent(widget, later.get());
            }
        });
        return true;
    }
    // P, Pause and M belong to the window, not to the game; while paused, every key but those
    // and Escape is ignored, as while the credits box is open.
    const int code = virtual_key_code(key->key());
    switch (frontend::route_key(code, key->isAutoRepeat(), paused_.on())) {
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
    if (paused_.on()) {
        hold(paused_, false);  // Escape, the one key the game takes while paused, acts at once
        update(pause_sign_area(zoom_));
    }
    add_input(playback::Input::Kind::key, code, shift);
    return false;
}

}  // namespace gobix
