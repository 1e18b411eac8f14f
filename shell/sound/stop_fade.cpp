#include "shell/sound/stop_fade.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>

namespace gobix {
namespace {

// A fading channel is let go this long after its fade was asked for: by then the mixer has mixed
// the whole fade, whatever point of its period the request came at.
constexpr int kChannelReleaseMs = 50;

Sint16 clamp_sample(double value) {
    return static_cast<Sint16>(std::clamp(value, -32768.0, 32767.0));
}

// The gain of a fade that still has `left` of its frames to go: 1 down to 0, then silence.
float fade_gain(int left) {
    return static_cast<float>(left) / StopFades::kFadeFrames;
}

}  // namespace

StopFades::StopFades(int channels, int buffer_frames)
    : channels_(std::make_unique<Channel[]>(static_cast<std::size_t>(channels))),
      channel_count_(channels),
      channels_mix_(static_cast<std::size_t>(buffer_frames) * 2, 0) {
    for (int c = 0; c < channels; ++c) {
        channels_[c].fades = this;
    }
    Mix_RegisterEffect(MIX_CHANNEL_POST, fade_music, nullptr, this);
}

StopFades::~StopFades() {
    Mix_UnregisterEffect(MIX_CHANNEL_POST, fade_music);
    for (int c = 0; c < channel_count_; ++c) {
        Mix_UnregisterEffect(c, fade_channel);
    }
}

void StopFades::watch(int channel) {
    Channel& state = channels_[channel];
    // SDL_mixer dropped the channel's effects when its last sound ended or gave way.
    state.fade_left = -1;
    state.watched = Mix_RegisterEffect(channel, fade_channel, nullptr, &state) != 0;
}

void StopFades::fade_out(int channel) {
    Channel& state = channels_[channel];
    if (!state.watched) {
        Mix_HaltChannel(channel);
        return;
    }
    int not_fading = -1;
    state.fade_left.compare_exchange_strong(not_fading, kFadeFrames);
    Mix_ExpireChannel(channel, kChannelReleaseMs);
}

void StopFades::fade_out_music() {
    music_fading_ = true;
}

// On the audio thread, for each buffer of a watched channel, before it is added to the mix.
void StopFades::fade_channel(int, void* stream, int bytes, void* data) {
    Channel& state = *static_cast<Channel*>(data);
    auto* samples = static_cast<Sint16*>(stream);
    const int count = bytes / static_cast<int>(sizeof(Sint16));
    if (int left = state.fade_left.load(); left >= 0) {
        for (int i = 0; i + 1 < count; i += 2) {
            const float gain = fade_gain(left);
            samples[i] = static_cast<Sint16>(samples[i] * gain);
            samples[i + 1] = static_cast<Sint16>(samples[i + 1] * gain);
            left = std::max(0, left - 1);
        }
        state.fade_left = left;
    }
    std::vector<int>& mix = state.fades->channels_mix_;
    const int recorded = std::min(count, static_cast<int>(mix.size()));
    for (int i = 0; i < recorded; ++i) {
        mix[i] += samples[i];
    }
}

// On the audio thread, for each finished buffer of the mix.
void StopFades::fade_music(int, void* stream, int bytes, void* data) {
    StopFades& self = *static_cast<StopFades*>(data);
    std::vector<int>& channels = self.channels_mix_;
    if (self.music_fading_.load()) {
        auto* samples = static_cast<Sint16*>(stream);
        const int count =
            std::min(bytes / static_cast<int>(sizeof(Sint16)), static_cast<int>(channels.size()));
        int left = kFadeFrames;
        for (int i = 0; i + 1 < count; i += 2) {
            const double gain = fade_gain(left);
            for (int side = 0; side < 2; ++side) {
                const int music = samples[i + side] - channels[i + side];
                samples[i + side] = clamp_sample(channels[i + side] + music * gain);
            }
            left = std::max(0, left - 1);
        }
        // SDL_mixer's lock, held while it mixes, may be taken again by the same thread.
        Mix_HaltMusic();
        self.music_fading_ = false;
    }
    std::fill(channels.begin(), channels.end(), 0);
}

}  // namespace gobix
