// The virtual clock of a replay and the deadlines of the game window's five timers.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "port/window_port.h"

namespace gobix::playback {

// Milliseconds on the virtual clock.
using Millis = std::int64_t;

inline constexpr Millis kNever = std::numeric_limits<Millis>::max();

class VirtualClock {
  public:
    Millis now() const { return now_; }
    bool running() const { return running_; }

    // The end of the window's load: every timer starts from its interval as the load left it.
    void start(const std::array<int, kTimerCount>& intervals);

    // Storing an interval restarts the timer, once the timers run.
    void restart(Timer timer, int ms);

    // A blocking sound holds everything up.
    void wait(Millis ms) { now_ = later(now_, ms); }

    // Time moves on to an input's time, never back.
    void move_to(Millis t) {
        if (t > now_) {
            now_ = t;
        }
    }

    // The timer due first, the lowest number on a tie; its deadline is kNever when none runs.
    Timer earliest() const;
    Millis deadline(Timer timer) const { return deadlines_[static_cast<int>(timer)]; }

    // Whether an input due at `input_due` is handled before the earliest timer: when it is due
    // already, or no later than that timer (an input wins a tie).
    bool input_goes_first(Millis input_due) const {
        return input_due <= now_ || input_due <= deadline(earliest());
    }

    // Fires a timer: time moves on to its deadline, unless it is late, then the next deadline is
    // one interval on, or one interval after now when it would already have passed.
    void fire(Timer timer, int interval);

  private:
    // t + ms, or kNever should it get that far: the clock's sums never overflow.
    static Millis later(Millis t, Millis ms) { return ms >= kNever - t ? kNever : t + ms; }
    static Millis deadline_after(Millis t, int ms) { return ms > 0 ? later(t, ms) : kNever; }

    Millis now_ = 0;
    bool running_ = false;
    std::array<Millis, kTimerCount> deadlines_{kNever, kNever, kNever, kNever, kNever};
};

}  // namespace gobix::playback
