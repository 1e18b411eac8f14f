// Gamepads, through SDL's game controller support: its built-in mapping database and the
// mappings of SDL_GAMECONTROLLERCONFIG say which physical control is the D-pad, the left stick,
// the south button (A) and Start, whatever the make of the pad.
#pragma once

#include <SDL_gamecontroller.h>

#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace gobix {

// What a pad can press: the four arrows, the south button and Start.
enum class PadPress { Left, Right, Up, Down, South, Start };

// The left stick seen as four arrows. A direction is pressed when the stick goes past half its
// travel along it; it stays held until the stick comes back inside the dead zone or another
// direction takes over, so a stick resting near the threshold does not press again and again.
// When both axes are past half travel the larger wins; the held direction gives way to the
// other axis only when that one leads by a clear margin.
class StickArrows {
  public:
    static constexpr int kPress = 16384;     // half the travel
    static constexpr int kDeadZone = 12288;  // back inside this, the direction is let go
    static constexpr int kSwitchMargin = 4096;

    // The stick's axes moved to (x, y), SDL's range, down positive: the arrow this presses, if
    // any.
    std::optional<PadPress> move(int x, int y);

  private:
    std::optional<PadPress> held_;
};

// Watches for pads and turns their presses into calls of `pressed`, once per press. With no pad
// attached it looks for one once a second; with one, it reads the pads every kPadPoll ms.
class Gamepad : public QObject {
    Q_OBJECT

  public:
    static constexpr int kIdlePoll = 1000;
    static constexpr int kPadPoll = 20;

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
