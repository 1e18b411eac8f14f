// The title window: music, a scrolling face, the title and credits, and "GO !".
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

#include "game/game.h"
#include "shell/zoom.h"

class QLabel;
class QPushButton;

namespace gobix {

class SoundOutput;
class Form1;

class Form2 : public QWidget {
    Q_OBJECT

  public:
    // The title window, `zoom` times larger than its design; game windows open at that zoom too.
    explicit Form2(SoundOutput& sound, QWidget* parent = nullptr, int zoom = screen_zoom());

    QTimer& timer1() { return timer1_; }
    QLabel* image1() const { return image1_; }
    QPushButton* go_button() const { return command1_; }
    // The high score of this run of the program, carried from one game window to the next.
    nombre record() const { return record_; }
    // Called with each game window once it is created, before it is shown (tests use it).
    std::function<void(Form1&)> on_game_window;

    // The face's tick and the start button, public so that tests can drive them.
    void Timer1_Timer();
    void Command1_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void create_controls();
    void Form_Load();
    void send_title_music(const char* verb);

    SoundOutput& sound_;
    Zoom zoom_;
    QTimer timer1_;
    QPushButton* command1_ = nullptr;
    QLabel* image1_ = nullptr;
    // The face's left edge, in design pixels.
    int image1_x_ = 0;
    nombre record_ = 0;
};

}  // namespace gobix
