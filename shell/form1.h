// The game window: the board, the score boxes, the "KC" button and the five timers.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <array>
#include <functional>

#include "game/game.h"
#include "port/window_port.h"
#include "shell/shown_board.h"
#include "shell/tiles.h"
#include "shell/widgets.h"
#include "shell/zoom.h"

class QLineEdit;
class QPushButton;

namespace gobix {

class SoundOutput;

class Form1 : public QDialog, public WindowPort {
    Q_OBJECT

  public:
    // A fresh game window whose high score starts at `record`; its load runs a new game. It is
    // zoomed to fill its inside, whatever its size (see Zoom::fitting).
    Form1(nombre record, SoundOutput& sound, QWidget* parent = nullptr);
    ~Form1() override;

    // The high score to carry into the next game window: the closed game's score counts too.
    nombre record_to_keep() const { return std::max(jeu_.record, jeu_.score); }

    Jeu& jeu() { return jeu_; }
    // The board as the game painted it, in design pixels; shown enlarged by the zoom.
    const QImage& surface() const { return surface_; }
    const Zoom& zoom() const { return zoom_; }
    QTimer& timer(Timer t) { return timers_[static_cast<int>(t)]; }
    QLineEdit* text_box(int number) const;
    QPushButton* about_button() const { return command1_; }

    // Whether the game stands still now: the credits box is open, the player paused it (P or
    // Pause), the window is out of sight or closed, or another program has the focus. What the
    // window system said while a sound held the thread is heard first.
    bool stands_still();
    // Paused by the player, the sign "PAUSE" over the board.
    bool paused() const { return pause_; }

    // What Escape does after closing the window; ends the process unless a test replaces it.
    std::function<void()> end_program;

    void paint_picture(Picture p, int x, int y) override;
    void set_text(TextBox box, const std::string& text) override;
    void enable(TextBox box) override;
    int interval(Timer timer) const override;
    void set_interval(Timer timer, int ms) override;
    int send_command(const std::string& text) override;
    void beep() override;
    std::string current_directory() const override;
    int message_box(const std::string& text, int code, const std::string& title,
                    const std::string& help_file, int help_topic) override;
    void close_and_end() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void create_controls();
    void set_zoom(const Zoom& zoom);
    void create_timers();
    void follow_sight();
    void toggle_pause();
    void toggle_sound();
    void catch_up();
    QLineEdit* box(TextBox box) const { return box == TextBox::Text1 ? text1_ : text3_; }

    SoundOutput& sound_;
    Zoom zoom_;
    DesignLayout layout_;
    TileSet tiles_;
    QImage surface_;
    ShownBoard shown_;
    Jeu jeu_{*this};
    std::array<QTimer, kTimerCount> timers_;
    // While any of these holds, no tick acts, so the game stands still and keeps its rhythm.
    bool about_open_ = false;
    bool pause_ = false;
    bool out_of_sight_ = false;  // minimised, or unmapped by the window manager
    bool away_ = false;          // another program has the focus
    bool closed_ = false;
    // A sound played to its end since the last tick: the window system's news wait to be heard.
    bool sound_held_thread_ = false;

    QPushButton* command1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
};

}  // namespace gobix
