// A game window without a display: it records every call the game makes, in order.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "playback/session_window.h"
#include "port/window_port.h"

namespace gobix {

struct Recorded {
    enum class Kind { paint, send, beep, text, enable, interval, msgbox, close };
    Kind kind;
    Picture pic = Picture::Image_sol;  // paint
    int x = 0, y = 0;                  // paint
    std::string text{};                // send, text, msgbox
    TextBox box = TextBox::Text1;      // text, enable
    Timer timer = Timer::Timer1;       // interval
    int ms = 0;                        // interval
    int code = 0;                      // msgbox
    std::string title{}, help{};       // msgbox
    int topic = 0;                     // msgbox
};

// A session attached to it (attach()) hears of the game's timers, sounds and close.
class RecordingWindow : public playback::SessionWindow {
  public:
    void paint_picture(Picture p, int x, int y) override;
    void set_text(TextBox box, const std::string& text) override;
    void enable(TextBox box) override;
    void beep() override;
    std::string current_directory() const override;
    int message_box(const std::string& text, int code, const std::string& title,
                    const std::string& help_file, int help_topic) override;

    // Whether to keep the calls in `events`; a long run may only want the hooks.
    bool recording = true;
    std::vector<Recorded> events;

    // The current directory that commands are built from; the process's own when empty.
    std::string directory;

    // What the boxes show and whether they are enabled, as a player would see them.
    std::array<std::string, 2> box_text;
    std::array<bool, 2> box_enabled{};
    bool closed = false;

    // Hooks for a surface or a trace around the window.
    std::function<void(Picture, int, int)> on_paint;
    std::function<void(const Recorded&)> on_event;

  private:
    int sound_command(const std::string& text) override;
    void interval_stored(Timer timer, int ms) override;
    void closed_by_game() override;
    void record(Recorded event);
};

}  // namespace gobix
