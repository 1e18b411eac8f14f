// The game's virtual time as a front end's real time moves on: it stands still while the game is
// out of the player's sight (a hidden tab, a minimised window, the credits box open, a page the
// browser froze) and goes on from there afterwards.
#pragma once

#include <algorithm>
#include <cmath>

#include "playback/clock.h"

namespace gobix::playback {

class RealTime {
  public:
    // Virtual time 0 is the real time `now` (milliseconds on the front end's monotonic clock).
    void start(double now) {
        origin_ = now;
        held_ = 0;
        holds_ = 0;
        seen_ = now;
    }
    // As fast as it goes: every deadline counts as reached.
    void run_flat_out() { flat_out_ = true; }
    bool flat_out() const { return flat_out_; }

    // Virtual time runs `rate` times as fast as real time from `now` on (a demo watched at x4).
    void set_rate(double now, double rate) {
        const double t = elapsed(now);
        rate_ = rate;
        origin_ = now - t / rate_;
        if (holds_ > 0) {
            held_ = t;
        }
    }

    // The virtual time reached at real time `now`.
    Millis at(double now) const {
        if (flat_out_) {
            return kNever;
        }
        const double t = elapsed(now);
        return t <= 0 ? 0 : static_cast<Millis>(std::floor(t));
    }
    // The real time at which virtual time `t` is reached; holds pass no time at all.
    double real_at(Millis t) const { return origin_ + static_cast<double>(t) / rate_; }

    // The page woke at `now` for what was due at virtual time t, late: a blocking sound started
    // now holds the game for its whole length from now, as the desktop's frozen thread does, so
    // the game's time falls behind by that lateness instead of catching it up.
    void fall_behind(double now, Millis t) {
        if (!flat_out_ && holds_ == 0 && now - real_at(t) > 0) {
            origin_ = now - static_cast<double>(t) / rate_;
        }
    }

    // Every call from the page says first what real time it is. A page that the browser froze
    // (a debugger, a stalled machine, a tab frozen in sight) runs nothing until it wakes, which
    // then finds real time far beyond anything it could have seen: the wake-up it asked for or
    // the last call. The player saw none of that gap, so the game stands still for it, as in a
    // hidden tab, instead of playing it all at once.
    void see(double now) {
        if (!flat_out_ && holds_ == 0 && now - seen_ > kFrozenAfter) {
            origin_ += now - seen_;
        }
        seen_ = std::max(seen_, now);
    }
    // The page is to be woken at real time `at`.
    void expect(double at) { seen_ = std::max(seen_, at); }

    // Holds are counted: the tab hidden while the box is open needs both to end.
    void hold(double now) {
        if (holds_ == 0) {
            held_ = elapsed(now);  // before the hold counts, while the time still runs
        }
        ++holds_;
    }
    void release(double now) {
        if (holds_ > 0 && --holds_ == 0) {
            origin_ = now - held_ / rate_;
            seen_ = std::max(seen_, now);
        }
    }
    bool held() const { return holds_ > 0; }

    // Lateness up to this is a slow wake-up, played through; beyond it the page was frozen.
    static constexpr double kFrozenAfter = 1000;

  private:
    // The virtual milliseconds reached at `now`, a fraction included.
    double elapsed(double now) const { return holds_ > 0 ? held_ : (now - origin_) * rate_; }

    double origin_ = 0;
    double held_ = 0;  // while held: the virtual time it stands at
    double rate_ = 1;
    int holds_ = 0;
    bool flat_out_ = false;
    double seen_ = 0;  // the latest real time the page saw or asked to be woken at
};

// One reason for the game's time to stand still (the tab hidden, the credits box open): the time
// is held when it comes and let go when it goes, once each however often it is told.
class Hold {
  public:
    void set(RealTime& time, double now, bool on) {
        if (on == on_) {
            return;
        }
        on_ = on;
        if (on) {
            time.hold(now);
        } else {
            time.release(now);
        }
    }
    bool on() const { return on_; }

  private:
    bool on_ = false;
};

}  // namespace gobix::playback
