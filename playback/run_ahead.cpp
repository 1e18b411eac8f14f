#include "playback/run_ahead.h"

#include "playback/session.h"
#include "playback/session_window.h"

namespace gobix::playback {

namespace {

// The rules' window with nothing to show.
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

}  // namespace

nombre score_at_end(const Script& script, SoundLengths& lengths) {
    SilentWindow window;
    Session session(window, lengths);
    window.attach(session);
    session.play(script);
    session.load();
    session.step(kNever);
    return session.score_at(script.end);
}

}  // namespace gobix::playback
