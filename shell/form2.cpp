#include "shell/form2.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "frontend/window_keys.h"
#include "game/sounds.h"
#include "shell/current_directory.h"
#include "shell/design_controls.h"
#include "shell/form1.h"
#include "shell/keys.h"
#include "shell/pause_sign.h"
#include "shell/sound_output.h"
#include "shell/tiles.h"
#include "shell/widgets.h"

namespace gobix {

Form2::Form2(SoundOutput& sound, QWidget* parent)
    : QWidget(parent), sound_(sound), face_(load_picture(":/face.xpm")) {
    setWindowTitle(QStringLiteral("Kilto Club 1996"));
    set_background(this, colour(frontend::kTitleBackground));
    create_controls();
    set_zoom(Zoom::fitting(screen()->availableGeometry().size(), screen()->devicePixelRatio()));
    setGeometry(normal_place(this, {-15, 3255, 8895, 5025}, kTitleWindowContent));
    setWindowState(Qt::WindowMaximized);
    add_full_screen_key(this);
    timer1_.setTimerType(Qt::PreciseTimer);
    timer1_.setInterval(frontend::TitleFace::kInterval);
    connect(&timer1_, &QTimer::timeout, this, &Form2::Timer1_Timer);
    Form_Load();
    timer1_.start();
}

void Form2::create_controls() {
    make_controls(this, frontend::kTitleControls, layout_);
    command1_ = design_control<QPushButton>(this, "go");
    connect(command1_, &QPushButton::clicked, this, &Form2::Command1_Click);
    image1_ = new QLabel(this);
    command1_->setFocus();
}

// Places the controls and the face at `zoom`; the window follows its size with it.
void Form2::set_zoom(const Zoom& zoom) {
    zoom_ = zoom;
    setFont(zoom.default_font());
    layout_.apply(zoom);
    // Scaled from face_ each time, not from the last pixmap, so that repeated resizes do not add
    // up losses.
    image1_->setPixmap(QPixmap::fromImage(zoom.picture(face_)));
    image1_->resize(image1_->pixmap().size());
    place_face();
}

void Form2::place_face() {
    image1_->move(zoom_.point(image1_at_.x(), image1_at_.y()));
}

// M mutes and unmutes here as in the game window; "GO !" passes on every key it does not take.
void Form2::keyPressEvent(QKeyEvent* event) {
    const int code = virtual_key_code(event->key());
    if (frontend::route_key(code, event->isAutoRepeat(), false) ==
        frontend::KeyRoute::toggle_sound) {
        sound_.set_muted(!sound_.muted());
        update(sign_rect(frontend::kTitleMuteSign, zoom_));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form2::paintEvent(QPaintEvent* /*event*/) {
    if (sound_.muted()) {
        QPainter painter(this);
        draw_mute_sign(painter, frontend::kTitleMuteSign, zoom_);
    }
}

void Form2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const Zoom zoom = Zoom::fitting(size(), devicePixelRatioF());
    if (zoom != zoom_) {
        set_zoom(zoom);
    }
}

void Form2::send_title_music(const char* verb) {
    // `verb` brings its own trailing space, as in "stop ".
    sound_.execute(title_music_command(verb, current_directory()));
}

// The march is prepared off the windows' thread (the sound font takes tens of milliseconds to
// read), so that the window shows at once; it starts as soon as it is ready.
void Form2::Form_Load() {
    sound_.execute_soon(title_music_command("play ", current_directory()));
}

void Form2::Timer1_Timer() {
    // The step is taken in design pixels, so a change of zoom does not disturb the face's path.
    image1_at_.Timer1_Timer();
    place_face();
}

void Form2::Command1_Click() {
    send_title_music("stop ");
    timer1_.stop();
    Form1 game(record_, sound_, this);
    if (on_game_window) {
        on_game_window(game);
    }
    // Blocks in an event loop of its own until the game closes; `game` still exists afterwards, so
    // its score can be read. With a record of 500 and a last score of 700, 700 is kept.
    game.exec();
    record_ = game.record_to_keep();
}

void Form2::closeEvent(QCloseEvent* event) {
    send_title_music("stop ");
    event->accept();
}

}  // namespace gobix
