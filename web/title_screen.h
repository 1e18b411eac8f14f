// The title window of the page: the march once, the face stepping four pixels every 200 ms, and
// "GO !", which silences it and stops the face.
#pragma once

#include "frontend/title_face.h"
#include "playback/real_time.h"

namespace gobix::web {

using playback::Hold;
using playback::RealTime;

class TitleScreen {
  public:
    static constexpr int kInterval = frontend::TitleFace::kInterval;

    // The window's load at real time `now`: the march starts and the face stands at its place.
    explicit TitleScreen(double now);

    // Moves the face on for every step due by `now`; the real time of the next step, or a
    // negative number once "GO !" has stopped it.
    double wake(double now);
    // "GO !": the march stops and so does the face, where it is.
    void go();
    void set_hidden(double now, bool hidden);

  private:
    void Timer1_Timer();

    RealTime time_;
    bool running_ = true;
    Hold hidden_;
    playback::Millis next_ = kInterval;
    frontend::TitleFace face_;
};

}  // namespace gobix::web
