// The title window: music, a scrolling face, the title and credits, and "GO !".
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

#include "frontend/title_face.h"
#include "game/game.h"
#include "shell/widgets.h"
#include "shell/zoom.h"

class QLabel;
class QPushButton;

namespace gobix {

class SoundOutput;
class Form1;

class Form2 : public QWidget {
    Q_OBJECT

  public:
    // The title window, zoomed to fill its inside whatever its size, as its game windows are.
    explicit Form2(SoundOutput& sound, QWidget* parent = nullptr);

    QTimer& timer1() { return timer1_; }
    QLabel* image1() const { return image1_; }
    QPushButton* go_button() const { return command1_; }
    const Zoom& zoom() const { return zoom_; }
    // The high score of this run of the program, carried from one game window to the next.
    nombre record() const { return record_; }
    // Called with each game window once it is created, before it is shown (tests use it).
    std::function<void(Form1&)> on_game_window;

    // The face's tick and the start button, public so that tests can drive them.
    void Timer1_Timer();
    void Command1_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void create_controls();
    void set_zoom(const Zoom& zoom);
    void place_face();
    void Form_Load();
    void send_title_music(const char* verb);

    SoundOutput& sound_;
    Zoom zoom_;
    DesignLayout layout_;
    QImage face_;
    QTimer timer1_;
    QPushButton* command1_ = nullptr;
    QLabel* image1_ = nullptr;
    // Where the face stands, in design pixels.
    frontend::TitleFace image1_at_;
    nombre record_ = 0;
};

}  // namespace gobix
