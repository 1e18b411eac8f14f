// Silences the player's whole output while the player has muted the sound, without touching
// what plays: every sound goes on as if heard, so a sound that waits still holds the game for
// its length and the device rests as it would, only what reaches the speakers is silence.
#pragma once

#include <atomic>

namespace gobix {

class MuteSwitch {
  public:
    MuteSwitch() = default;
    ~MuteSwitch() { detach(); }
    MuteSwitch(const MuteSwitch&) = delete;
    MuteSwitch& operator=(const MuteSwitch&) = delete;

    // Hooks into the open mixer's finished mix, after every effect registered before it; the
    // mixer must stay open until detach().
    void attach();
    void detach();

    void set_muted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_.load(); }

  private:
    static void silence(int channel, void* stream, int bytes, void* data);

    std::atomic<bool> muted_{false};
    bool attached_ = false;
};

}  // namespace gobix
