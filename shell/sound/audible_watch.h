// When the mix was last loud enough to be heard. A music keeps "playing" for seconds after its
// last note while the synthesiser's voices die away far below hearing; the player lets the audio
// device rest after the last sound heard rather than after the last voice.
#pragma once

#include <atomic>
#include <chrono>

namespace gobix {

class AudibleWatch {
  public:
    using Clock = std::chrono::steady_clock;
    // A mixed buffer whose peak stays below this (-60 dBFS, of a full scale of 32768) is silence.
    static constexpr int kAudiblePeak = 33;

    // Watches the finished mix of the open mixer, after every other effect.
    AudibleWatch();
    ~AudibleWatch();
    AudibleWatch(const AudibleWatch&) = delete;
    AudibleWatch& operator=(const AudibleWatch&) = delete;

    // When the last buffer with anything audible in it was mixed; the epoch if none was.
    Clock::time_point last_audible() const;

  private:
    static void look(int channel, void* stream, int bytes, void* data);

    std::atomic<Clock::rep> last_audible_{0};
};

}  // namespace gobix
