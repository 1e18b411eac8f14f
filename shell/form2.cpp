#include "shell/form2.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "shell/current_directory.h"
#include "shell/form1.h"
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

constexpr int kFaceStep = 4;    // pixels per tick
constexpr int kFaceWrap = 640;  // past this the face starts again at the left edge
constexpr int kFaceTop = 300;

}  // namespace

Form2::Form2(SoundOutput& sound, QWidget* parent, int zoom)
    : QWidget(parent), sound_(sound), zoom_(zoom) {
    setWindowTitle(QStringLiteral("Kilto Club 1996"));
    set_background(this, kRed);
    setFont(zoom_.default_font());
    setGeometry(zoom_.normal_geometry(zoom_.twips(-15, 3255, 8895, 5025), kTitleWindowContent,
                                      screen()->availableGeometry()));
    setWindowState(Qt::WindowMaximized);
    create_controls();
    timer1_.setTimerType(Qt::PreciseTimer);
    timer1_.setInterval(200);
    connect(&timer1_, &QTimer::timeout, this, &Form2::Timer1_Timer);
    Form_Load();
    timer1_.start();
}

void Form2::create_controls() {
    command1_ = new FocusButton(QStringLiteral("GO !"), this);
    command1_->setGeometry(zoom_.twips(210, 6375, 990, 420));
    connect(command1_, &QPushButton::clicked, this, &Form2::Command1_Click);

    image1_ = new QLabel(this);
    image1_->setGeometry(zoom_.twips(225, 4005, 480, 480));
    image1_->setPixmap(QPixmap::fromImage(enlarge(load_picture(":/face.xpm"), zoom_.k())));

    make_label(this, zoom_.twips(6630, 885, 2325, 285), QStringLiteral("Sons : le Club"),
               zoom_.font(14.25, false), kRed, kYellow);
    make_label(this, zoom_.twips(960, 870, 1965, 360), QStringLiteral("Décor : le Club"),
               zoom_.font(14.25, false), kRed, kYellow);
    make_label(this, zoom_.twips(2685, 2220, 4290, 1155), QStringLiteral("GOBIX"),
               zoom_.font(48, true), kYellow, kMagenta);
    make_label(this, zoom_.twips(5610, 5685, 2760, 405), QStringLiteral("Programmé par :"),
               zoom_.font(15.75, true), kRed, kGreen);
    make_label(this, zoom_.twips(945, 210, 8025, 615),
               QStringLiteral("Le Kilto-Club vous propose ...."), zoom_.font(21.75, false), kYellow,
               kBlue);
    make_label(this, zoom_.twips(4710, 6150, 4710, 630), QStringLiteral("ÉQUIPE Gobix"),
               zoom_.font(24, true), kRed, kBlue);
    command1_->setFocus();
}

void Form2::send_title_music(const char* verb) {
    sound_.execute(title_music_command(verb, current_directory()));
}

// The march is prepared off the windows' thread (the sound font takes tens of milliseconds to
// read), so that the window shows at once; it starts as soon as it is ready.
void Form2::Form_Load() {
    sound_.execute_soon(title_music_command("play ", current_directory()));
}

void Form2::Timer1_Timer() {
    image1_x_ += kFaceStep;
    if (image1_x_ > kFaceWrap) {
        image1_x_ = 0;
    }
    image1_->move(zoom_.pixels(image1_x_), zoom_.pixels(kFaceTop));
}

void Form2::Command1_Click() {
    send_title_music("stop ");
    timer1_.stop();
    Form1 game(record_, sound_, this, zoom_.k());
    if (on_game_window) {
        on_game_window(game);
    }
    game.exec();
    record_ = game.record_to_keep();
}

void Form2::closeEvent(QCloseEvent* event) {
    send_title_music("stop ");
    event->accept();
}

}  // namespace gobix
