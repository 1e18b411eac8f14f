// The title window's face, the same on every front end: it stands at its design place until its
// timer's first tick, then each tick steps it to the right along one row, and once past the
// window's width it starts again at the left edge.
#pragma once

namespace gobix::frontend {

class TitleFace {
  public:
    static constexpr int kInterval = 200;  // ms between two ticks of the face's timer
    static constexpr int kStep = 4;        // pixels per tick
    static constexpr int kWrap = 640;      // past this the face starts again at the left edge
    static constexpr int kTop = 300;
    // Where the face stands before the first tick, in design pixels.
    static constexpr int kDesignX = 15;
    static constexpr int kDesignY = 267;

    // One tick of the face's timer.
    void Timer1_Timer();

    // Its left edge and top, in design pixels.
    int x() const { return moved_ ? image1_x_ : kDesignX; }
    int y() const { return moved_ ? kTop : kDesignY; }

  private:
    int image1_x_ = 0;
    bool moved_ = false;
};

}  // namespace gobix::frontend
