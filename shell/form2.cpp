/*
 * Shows the title screen, plays its music and moves a face one step per timer tick until "GO !"
 * runs a game in a modal window. Sizes and places go through one zoom: set_zoom applies it to the
 * controls and the face, and resizeEvent renews it when the window's size calls for another. The
 * face's own position stays in design pixels and becomes window pixels in place_face. The high
 * score is handed to each game and read back when that game ends.
 */
#include "shell/form2.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "frontend/window_keys.h"
#include "game/sounds.h"
#include "shell/current_directory.h"
#include "shell/form1.h"
#include "shell/keys.h"
#include "shell/sound_output.h"
#include "shell/tiles.h"
#include "shell/widgets.h"

namespace gobix {

namespace {

constexpr QColor kRed(255, 0, 0);
constexpr QColor kYellow(255, 255, 0);
constexpr QColor kMagenta(255, 0, 255);
constexpr QColor kGreen(0, 255, 0);
constexpr QColor kBlue(0, 0, 255);

}  // namespace

Form2::Form2(SoundOutput& sound, QWidget* parent)
    : QWidget(parent), sound_(sound), face_(load_picture(":/face.xpm")) {
    setWindowTitle(QStringLiteral("Kilto Club 1996"));
    set_background(this, kRed);
    create_controls();
    // A first zoom from the screen's free area, before the window has its real size; resizeEvent
    // replaces it if the inside turns out different. create_controls must have run by now, as
    // set_zoom uses image1_ and the filled layout.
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
    command1_ = new FocusButton(QStringLiteral("GO !"), this);
    layout_.add(command1_, {210, 6375, 990, 420});
    connect(command1_, &QPushButton::clicked, this, &Form2::Command1_Click);

    // Kept out of layout_ because it moves: set_zoom gives it its size and place_face its
    // position.
    image1_ = new QLabel(this);

    const auto label = [this](QRect twips, const char* text, DesignLayout::Font font,
                              const QColor& background, const QColor& foreground) {
        layout_.add(make_label(this, QString::fromUtf8(text), background, foreground), twips, font);
    };
    label({6630, 885, 2325, 285}, "Sons : le Club", {14.25, false}, kRed, kYellow);
    label({960, 870, 1965, 360}, "Décor : le Club", {14.25, false}, kRed, kYellow);
    label({2685, 2220, 4290, 1155}, "GOBIX", {48, true}, kYellow, kMagenta);
    label({5610, 5685, 2760, 405}, "Programmé par :", {15.75, true}, kRed, kGreen);
    label({945, 210, 8025, 615}, "Le Kilto-Club vous propose ....", {21.75, false}, kYellow, kBlue);
    label({4710, 6150, 4710, 630}, "ÉQUIPE Gobix", {24, true}, kRed, kBlue);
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
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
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
