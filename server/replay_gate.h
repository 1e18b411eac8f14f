// How many replays run at once: `running` at most, and at most `waiting` more wait for their turn,
// each no longer than `longest_wait`. Past that a request is told the server is busy: no request
// ever waits without bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace gobix::scores {

class ReplayGate {
  public:
    ReplayGate(int running, int waiting, std::chrono::milliseconds longest_wait)
        : most_running_(running), most_waiting_(waiting), longest_wait_(longest_wait) {}

    // A turn to replay, held while it lives; false (no turn) when the server is busy.
    class Turn {
      public:
        explicit Turn(ReplayGate& gate) : gate_(gate), held_(gate.enter()) {}
        ~Turn() {
            if (held_) {
                gate_.leave();
            }
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        explicit operator bool() const { return held_; }

      private:
        ReplayGate& gate_;
        bool held_;
    };

    // How many wait for their turn now.
    int waiting() {
        const std::lock_guard lock(mutex_);
        return waiting_;
    }

  private:
    bool enter();
    void leave();

    const int most_running_;
    const int most_waiting_;
    const std::chrono::milliseconds longest_wait_;
    std::mutex mutex_;
    std::condition_variable freed_;
    int running_ = 0;
    int waiting_ = 0;
};

}  // namespace gobix::scores
