// Gamepads, through SDL's game controller support: its built-in mapping database and the
// mappings of SDL_GAMECONTROLLERCONFIG say which physical control is the D-pad, the left stick,
// the south button (A) and Start, whatever the make of the pad.
#pragma once

#include <SDL_gamecontroller.h>

#include <QTimer>
#include <functional>
#include <map>
#include <string>

#include "frontend/stick_arrows.h"

namespace gobix {

using frontend::PadPress;
using frontend::StickArrows;

// Watches for pads and turns their presses into calls of `pressed`, once per press. With no pad
// attached it looks for one once a second; with one, it reads the pads every kPadPoll ms.
class Gamepad : public QObject {
    Q_OBJECT

  public:
    static constexpr int kIdlePoll = 1000;
    static constexpr int kPadPoll = frontend::kPadPollMilliseconds;

    // `mappings`: more mappings in SDL's text form (as read from SDL_GAMECONTROLLERCONFIG_FILE
    // by settle_pad_settings), added as SDL adds that file's.
    explicit Gamepad(std::function<void(PadPress)> pressed, const std::string& mappings = {},
                     QObject* parent = nullptr);
    ~Gamepad() override;
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Reads what the pads did since the last look (the timer calls it; tests may too).
    void poll();
    int pads() const { return static_cast<int>(pads_.size()); }
    int poll_interval() const { return timer_.interval(); }

  private:
    struct Pad {
        SDL_GameController* controller;
        StickArrows stick;
        int x = 0, y = 0;
    };
    void open_pad(int device_index);
    void close_pad(int instance_id);

    std::function<void(PadPress)> pressed_;
    bool ready_ = false;
    QTimer timer_;
    std::map<int, Pad> pads_;  // by SDL's instance id
};

// Hands a pad's press to the window in front: in the game window the arrows and the south
// button press the keys 37 to 40 and 32 as the keyboard does and Start presses "KC"; in the
// credits box the south button or Start closes it; in the title window they press "GO !".
void press_in_windows(PadPress press);

}  // namespace gobix
