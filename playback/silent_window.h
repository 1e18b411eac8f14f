// The rules' window with nothing to show or sound: the base window keeps the timers' intervals and
// tells its session what holds or ends the game. A game played through at once runs on it.
#pragma once

#include <string>

#include "playback/session_window.h"

namespace gobix::playback {

class SilentWindow : public SessionWindow {
  public:
    void paint_picture(Picture /*p*/, int /*x*/, int /*y*/) override {}
    void set_text(TextBox /*box*/, const std::string& /*text*/) override {}
    void enable(TextBox /*box*/) override {}
    void beep() override {}
    std::string current_directory() const override { return ""; }
    int message_box(const std::string& /*text*/, int /*code*/, const std::string& /*title*/,
                    const std::string& /*help_file*/, int /*help_topic*/) override {
        return 1;  // OK, at once: no one is there to close it
    }

  private:
    int sound_command(const std::string& /*text*/) override { return 0; }
};

}  // namespace gobix::playback
