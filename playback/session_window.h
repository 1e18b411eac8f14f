// What every window that a Session plays on does alike: it keeps the five timers' intervals and
// tells the session when the game restarts a timer, sends a sound (a waited one holds the clock)
// or closes its window. The front end adds what it shows and sounds through the few hooks.
#pragma once

#include <array>
#include <string>

#include "port/window_port.h"

namespace gobix::playback {

class Session;

class SessionWindow : public WindowPort {
  public:
    // The session told of the game's timers, sounds and close; none before it exists.
    void attach(Session& session) { session_ = &session; }

    int interval(Timer timer) const final { return intervals_[static_cast<int>(timer)]; }
    void set_interval(Timer timer, int ms) final;
    int send_command(const std::string& text) final;
    void close_and_end() final;

  protected:
    // The window's own part of a sound command, before the session hears of it: its answer is
    // the game's.
    virtual int sound_command(const std::string& text) = 0;
    // The session has held its clock for the command's sound, if it waits.
    virtual void sound_held(const std::string& /*text*/) {}
    virtual void interval_stored(Timer /*timer*/, int /*ms*/) {}
    // The session has stopped: the window goes too.
    virtual void closed_by_game() {}

  private:
    Session* session_ = nullptr;
    std::array<int, kTimerCount> intervals_ = kDesignIntervals;
};

}  // namespace gobix::playback
