// The rules' window with nothing to show or sound: it keeps the timers' intervals and tells its
// session what holds or ends the game. A game played through at once runs on it.
#pragma once

#include <array>
#include <string>

#include "playback/session.h"
#include "port/window_port.h"

namespace gobix::playback {

class SilentWindow : public WindowPort {
  public:
    void paint_picture(Picture /*p*/, int /*x*/, int /*y*/) override {}
    void set_text(TextBox /*box*/, const std::string& /*text*/) override {}
    void enable(TextBox /*box*/) override {}
    int interval(Timer timer) const override { return intervals_[static_cast<int>(timer)]; }
    void set_interval(Timer timer, int ms) override {
        intervals_[static_cast<int>(timer)] = ms;
        session->interval_set(timer, ms);
    }
    int send_command(const std::string& text) override {
        session->sound_sent(text);
        return 0;
    }
    void beep() override {}
    std::string current_directory() const override { return ""; }
    int message_box(const std::string& /*text*/, int /*code*/, const std::string& /*title*/,
                    const std::string& /*help_file*/, int /*help_topic*/) override {
        return 1;  // OK, at once: no one is there to close it
    }
    void close_and_end() override { session->close(); }

    Session* session = nullptr;

  private:
    std::array<int, kTimerCount> intervals_ = kDesignIntervals;
};

}  // namespace gobix::playback
