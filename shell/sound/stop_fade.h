// Stopped sounds end on a fade of a few milliseconds instead of a step, which is heard as a click.
//
// The fades run inside SDL_mixer's mixing, on its audio thread, a sample at a time. A WAV's
// channel fades its own samples. The music has no stage of its own: SDL_mixer mixes it first and
// the channels on top of it, so it is faded in the finished mix, from which what the channels
// added in that buffer is taken out first and put back after.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

namespace gobix {

class StopFades {
  public:
    static constexpr int kFadeFrames = 220;  // 5 ms at 44.1 kHz

    // Hooks into the open mixer, whose channels count `channels` and whose buffers hold
    // `buffer_frames` stereo frames of 16-bit samples.
    StopFades(int channels, int buffer_frames);
    ~StopFades();
    StopFades(const StopFades&) = delete;
    StopFades& operator=(const StopFades&) = delete;

    // To be called as soon as a sound has started on the channel.
    void watch(int channel);
    // The channel's sound fades out from the next buffer mixed on and falls silent; the mixer
    // lets the channel go a little later.
    void fade_out(int channel);
    // The music fades out from the next buffer mixed on and is halted at the fade's end.
    void fade_out_music();
    bool music_fading() const { return music_fading_.load(); }
    // Drops a music fade the mixer never came to, should it have stalled.
    void forget_music_fade() { music_fading_ = false; }

  private:
    struct Channel {
        StopFades* fades = nullptr;
        bool watched = false;
        // Frames of fade still to go; -1 while the sound is not fading.
        std::atomic<int> fade_left{-1};
    };

    static void fade_channel(int channel, void* stream, int bytes, void* data);
    static void fade_music(int channel, void* stream, int bytes, void* data);

    std::unique_ptr<Channel[]> channels_;
    int channel_count_;
    // What the channels added to the buffer being mixed, sample by sample.
    std::vector<int> channels_mix_;
    std::atomic<bool> music_fading_{false};
};

}  // namespace gobix
