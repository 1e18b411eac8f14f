/*
 * Keeps one deadline for each timer on a clock that moves only when told to; an interval of zero
 * or less gives kNever, so that timer is not due.
 */
#include "playback/clock.h"

namespace gobix::playback {

void VirtualClock::start(const std::array<int, kTimerCount>& intervals) {
    running_ = true;
    for (int i = 0; i < kTimerCount; ++i) {
        deadlines_[i] = deadline_after(now_, intervals[i]);
    }
}

void VirtualClock::restart(Timer timer, int ms) {
    if (running_) {
        deadlines_[static_cast<int>(timer)] = deadline_after(now_, ms);
    }
}

Timer VirtualClock::earliest() const {
    int first = 0;
    for (int i = 1; i < kTimerCount; ++i) {
        if (deadlines_[i] < deadlines_[first]) {
            first = i;
        }
    }
    return static_cast<Timer>(first);
}

// Ticks missed are not made up: due at 100 with interval 50, a timer fired at 180 is next due at
// 230, not 150.
void VirtualClock::fire(Timer timer, int interval) {
    Millis& deadline = deadlines_[static_cast<int>(timer)];
    move_to(deadline);
    const Millis next = deadline_after(deadline, interval);
    deadline = next < now_ ? deadline_after(now_, interval) : next;
}

}  // namespace gobix::playback
