// The title window of the page: the march once, the face stepping four pixels every 200 ms, and
// "GO !", which silences it and stops the face.
#pragma once

#include "web/real_time.h"

namespace gobix::web {

class TitleScreen {
  public:
    static constexpr int kInterval = 200;  // ms between two steps of the face
    static constexpr int kStep = 4;        // pixels per step
    static constexpr int kWrap = 640;      // past this the face starts again at the left edge
    static constexpr int kTop = 300;
    // Where the face stands before its first step.
    static constexpr int kDesignX = 15;
    static constexpr int kDesignY = 267;

    // The window's load at real time `now`: the march starts and the face stands at its place.
    explicit TitleScreen(double now);

    // Moves the face on for every step due by `now`; the real time of the next step, or a
    // negative number once "GO !" has stopped it.
    double wake(double now);
    // "GO !": the march stops and so does the face, where it is.
    void go();
    void set_hidden(double now, bool hidden);
    int face_x() const { return image1_x_; }

  private:
    void Timer1_Timer();

    RealTime time_;
    bool running_ = true;
    Hold hidden_;
    playback::Millis next_ = kInterval;
    int image1_x_ = 0;
};

}  // namespace gobix::web
