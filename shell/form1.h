// The game window: the board, the score boxes and the "KC" button. The rules run through the
// shared session on real time: one timer wakes the window when the session has something due.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "game/game.h"
#include "playback/real_time.h"
#include "playback/session.h"
#include "playback/session_window.h"
#include "playback/sound_length.h"
#include "port/window_port.h"
#include "shell/shown_board.h"
#include "shell/tiles.h"
#include "shell/widgets.h"
#include "shell/zoom.h"

class QLineEdit;
class QPushButton;

namespace gobix {

class SoundOutput;

class Form1 : public QDialog, public playback::SessionWindow {
    Q_OBJECT

  public:
    // A fresh game window whose high score starts at `record`; its load runs a new game. It is
    // zoomed to fill its inside, whatever its size (see Zoom::fitting).
    Form1(nombre record, SoundOutput& sound, QWidget* parent = nullptr);
    ~Form1() override;

    // The high score to carry into the next game window: the closed game's score counts too.
    nombre record_to_keep() const { return std::max(session_.jeu().record, session_.jeu().score); }

    Jeu& jeu() { return session_.jeu(); }
    // The board as the game painted it, in design pixels; shown enlarged by the zoom.
    const QImage& surface() const { return surface_; }
    const Zoom& zoom() const { return zoom_; }
    // The session's clock, on which the game's timers tick.
    const playback::VirtualClock& clock() const { return session_.clock(); }
    // The one timer that wakes the window when the session has something due.
    QTimer& wake_timer() { return wake_timer_; }
    QLineEdit* text_box(int number) const;
    QPushButton* about_button() const { return command1_; }

    // Whether the game stands still now: the credits box is open, the player paused it (P or
    // Pause), the window is out of sight or closed, or another program has the focus.
    bool stands_still() const { return time_.held() || closed_; }
    // Paused by the player, the sign "PAUSE" over the board.
    bool paused() const { return paused_.on(); }

    // What Escape does after closing the window; ends the process unless a test replaces it.
    std::function<void()> end_program;

    void paint_picture(Picture p, int x, int y) override;
    void set_text(TextBox box, const std::string& text) override;
    void enable(TextBox box) override;
    void beep() override;
    std::string current_directory() const override;
    int message_box(const std::string& text, int code, const std::string& title,
                    const std::string& help_file, int help_topic) override;

  signals:
    // One of the game's timers has ticked on the session's clock, and its handler acted.
    void ticked(gobix::Timer timer);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int sound_command(const std::string& text) override;
    void sound_held(const std::string& text) override;
    void closed_by_game() override;

    void create_controls();
    void set_zoom(const Zoom& zoom);
    // Real time on the window's monotonic clock, in milliseconds since it opened.
    double now() const { return static_cast<double>(started_.nsecsElapsed()) / 1e6; }
    // Runs every input and tick due by now, then sets the timer for the next one.
    void wake();
    void set_wake_timer();
    playback::SessionHooks::Next after_handler();
    void hold(playback::Hold& reason, bool on);
    void add_input(playback::Input::Kind kind, int code, int shift);
    // A waited sound holds the session's clock past real time: what the game does after it
    // reaches the screen and the speaker, and the keys pressed meanwhile reach the game, only
    // when real time gets to the sound's end.
    bool holding() const { return session_.clock().now() > reached_; }
    void to_screen(std::function<void()> call);
    void release_held();
    bool key_pressed(QObject* watched, QKeyEvent* key);
    void follow_sight();
    // While paused or while a lost game's tune plays, S shares the game; a line under the board
    // says how, then what came of it.
    bool can_share() const { return paused_.on() || reached_ < game_over_until_; }
    void share();
    void show_share_line();
    QRect share_line_rect() const;
    void toggle_pause();
    void toggle_sound();
    QLineEdit* box(TextBox box) const { return box == TextBox::Text1 ? text1_ : text3_; }

    SoundOutput& sound_;
    Zoom zoom_;
    DesignLayout layout_;
    TileSet tiles_;
    QImage surface_;
    ShownBoard shown_;
    playback::SoundLengths lengths_;
    QElapsedTimer started_;
    playback::RealTime time_;
    QTimer wake_timer_;
    double wake_now_ = 0;           // the real time of the wake running the handlers
    playback::Millis reached_ = 0;  // the virtual time that real time has got to
    bool stepping_ = false;         // the session runs handlers (the credits box's loop may wake)
    bool releasing_ = false;        // held calls reach the screen, each key back through the filter
    std::optional<Timer> ticking_;  // the timer whose handler runs
    struct Held {
        playback::Millis at;
        std::function<void()> call;
    };
    std::deque<Held> held_;
    // While any of these holds, the game's time stands still.
    playback::Hold about_open_;
    playback::Hold paused_;
    playback::Hold out_of_sight_;  // minimised, or unmapped by the window manager
    playback::Hold away_;          // another program has the focus
    bool closed_ = false;
    bool game_over_sent_ = false;            // the lost game's tune, about to hold the clock
    playback::Millis game_over_until_ = -1;  // the end of that tune on the session's clock
    QString share_line_;                     // what the line under the board says now

    QPushButton* command1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    playback::Session session_;
};

}  // namespace gobix
