// A game window that counts the skulls it paints, and a ledger of head 1's ticks built on it.
#pragma once

#include <QObject>
#include <array>
#include <vector>

#include "heads/heads.h"
#include "shell/form1.h"

namespace gobix::testing {

// Every tick of a head that acts paints its skull exactly once (a capture aside), so the counts
// say how many of each head's ticks acted. The load's paintings are not counted.
class CountingWindow : public Form1 {
  public:
    using Form1::Form1;
    void paint_picture(Picture p, int x, int y) override {
        for (int i = 0; i < kTetes; ++i) {
            skulls[i] += p == kProfilsTetes[i].image;
        }
        Form1::paint_picture(p, x, y);
    }
    int skulls_painted() const { return skulls[0] + skulls[1] + skulls[2]; }
    std::array<int, kTetes> skulls{};
};

// Each tick of Timer2 (head 1): whether the game was paused then, and how many times head 1 was
// painted since the tick before. A tick lost shows as 0, a tick doubled as 2, or as a painting
// between two ticks.
class TickLedger {
  public:
    struct Tick {
        bool paused;
        int painted;
    };
    explicit TickLedger(CountingWindow& window) : window_(window), counted_(window.skulls[0]) {
        QObject::connect(&window, &Form1::ticked, &context_, [this](Timer timer) {
            if (timer != Timer::Timer2) {
                return;
            }
            ticks.push_back({window_.paused(), window_.skulls[0] - counted_});
            counted_ = window_.skulls[0];
        });
    }
    // Head 1's paintings since the last tick: none, whenever the test looks.
    int painted_since() const { return window_.skulls[0] - counted_; }
    int ticks_while(bool paused) const {
        int n = 0;
        for (const Tick& t : ticks) {
            n += t.paused == paused;
        }
        return n;
    }
    std::vector<Tick> ticks;

  private:
    CountingWindow& window_;
    QObject context_;
    int counted_;
};

}  // namespace gobix::testing
