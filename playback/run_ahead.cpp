#include "playback/run_ahead.h"

#include <array>

#include "playback/session.h"

namespace gobix::playback {

namespace {

// The rules' window with nothing to show: it keeps the timers' intervals, and tells the session
// what holds or ends the game.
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

}  // namespace

nombre score_at_end(const Script& script, const SoundLengths& lengths) {
    SilentWindow window;
    Session session(window, lengths);
    window.session = &session;
    session.play(script);
    session.load();
    session.step(kNever);
    return session.score_at(script.end);
}

}  // namespace gobix::playback
