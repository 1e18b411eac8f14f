/*
 * Counts running and waiting threads under one mutex; a thread sleeps until leave frees a place or
 * its wait expires.
 */
#include "server/replay_gate.h"

namespace gobix::scores {

bool ReplayGate::enter() {
    std::unique_lock lock(mutex_);
    if (running_ < most_running_) {
        ++running_;
        return true;
    }
    if (waiting_ >= most_waiting_) {
        return false;
    }
    ++waiting_;
    // wait_for lets go of the mutex while asleep, so leave can get in.
    const bool turn =
        freed_.wait_for(lock, longest_wait_, [this] { return running_ < most_running_; });
    --waiting_;
    if (turn) {
        ++running_;
    }
    return turn;
}

void ReplayGate::leave() {
    {
        const std::lock_guard lock(mutex_);
        --running_;
    }
    freed_.notify_one();
}

}  // namespace gobix::scores
