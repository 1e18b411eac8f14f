// Playing the loaded sounds: started, stopped on a fade, cut short by a newer sound, and waited
// for to their end.
#include <algorithm>
#include <chrono>
#include <mutex>

#include "shell/sound/player.h"
#include "sound_files/command.h"

namespace gobix {

namespace {

using namespace std::chrono_literals;
using sound::Clock;
using sound::kMixerChannels;

constexpr auto kPollInterval = 2ms;
// A wait gives up this long after the sound should have ended, should the device stall.
constexpr auto kWaitSlack = 2s;
// How long a new music waits for the fade of the one stopped just before it.
constexpr auto kMusicFadeWait = 50ms;

Clock::duration length_of(const Mix_Chunk& chunk) {
    constexpr int frame_bytes = sound::kOutputChannels * sizeof(Sint16);
    const auto frames = static_cast<std::int64_t>(chunk.alen / frame_bytes);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::microseconds(frames * 1'000'000 / sound::kFrequency));
}

}  // namespace

void SoundPlayer::Impl::stop_all() {
    if (!finish_soon()) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (device_ != Device::Open) {
        return;
    }
    for (int c = 0; c < kMixerChannels; ++c) {
        if (Mix_Playing(c) && !is_cut(c)) {
            fade_out_channel(c);
        }
    }
    if (music_is_current(current_music_)) {
        fade_out_music();
    }
}

bool SoundPlayer::Impl::is_playing(std::string_view path) {
    if (!finish_soon()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    const auto found = clips_.find(path_from_command(path));
    if (device_ != Device::Open || found == clips_.end()) {
        return false;
    }
    const sound::Clip& clip = found->second;
    if (clip.chunk) {
        return !channels_playing(clip.chunk.get()).empty();
    }
    return music_is_current(clip.music.get());
}

int SoundPlayer::Impl::play(const std::string& path, bool wait,
                            std::unique_lock<std::mutex>& lock) {
    sound::Clip* clip = nullptr;
    if (const int result = load(path, clip); result != kSoundOk) {
        return result;
    }
    if (clip->chunk) {
        const auto playback = start_chunk(clip->chunk.get(), path);
        if (!playback) {
            return kSoundMixerFailed;
        }
        if (wait) {
            ++waiting_;
            wait_for_chunk(*playback, path, lock);
            --waiting_;
        }
        return kSoundOk;
    }
    let_music_fade_end(lock);
    synth_messages_.now_playing(path);
    if (Mix_PlayMusic(clip->music.get(), 0) != 0) {
        report("cannot play " + path + ": " + Mix_GetError());
        return kSoundMixerFailed;
    }
    current_music_ = clip->music.get();
    music_notes_end_ = Clock::now() + clip->length;
    const auto generation = ++music_generation_;
    if (wait) {
        ++waiting_;
        wait_for_music(generation, path, lock);
        --waiting_;
    }
    return kSoundOk;
}

// A music started while the one before it fades would cut that fade short.
void SoundPlayer::Impl::let_music_fade_end(std::unique_lock<std::mutex>& lock) {
    const auto give_up = Clock::now() + kMusicFadeWait;
    while (fades_->music_fading() && Clock::now() < give_up) {
        pause(kPollInterval, lock);
    }
    if (fades_->music_fading()) {
        Mix_HaltMusic();
        fades_->forget_music_fade();
    }
}

void SoundPlayer::Impl::fade_out_music() {
    fades_->fade_out_music();
    current_music_ = nullptr;
    ++music_generation_;
    moved_on_.notify_all();
}

bool SoundPlayer::Impl::is_cut(int channel) const {
    return cut_generation_[channel] == channel_generation_[channel];
}

void SoundPlayer::Impl::fade_out_channel(int channel) {
    fades_->fade_out(channel);
    cut_generation_[channel] = channel_generation_[channel];
    moved_on_.notify_all();
}

void SoundPlayer::Impl::stop(const std::string& path) {
    const auto found = clips_.find(path);
    if (found == clips_.end()) {
        return;  // never loaded, so not playing
    }
    const sound::Clip& clip = found->second;
    if (clip.chunk) {
        for (const int c : channels_playing(clip.chunk.get())) {
            fade_out_channel(c);
        }
    } else if (music_is_current(clip.music.get())) {
        fade_out_music();
    }
}
// Starts the chunk from its beginning, cutting short any playback of it still going on.
std::optional<sound::ChunkPlayback> SoundPlayer::Impl::start_chunk(Mix_Chunk* chunk,
                                                                   const std::string& name) {
    halt_channels_playing(chunk);
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        // Every channel is busy: the oldest sound gives way to the new one.
        const int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            cut_generation_[oldest] = channel_generation_[oldest];
            channel = Mix_PlayChannel(oldest, chunk, 0);
        }
    }
    if (channel < 0) {
        report("cannot play " + name + ": " + Mix_GetError());
        return std::nullopt;
    }
    fades_->watch(channel);
    const auto generation = ++channel_generation_[channel];
    moved_on_.notify_all();
    const auto now = Clock::now();
    return sound::ChunkPlayback{channel, generation, now, now + length_of(*chunk)};
}

std::vector<int> SoundPlayer::Impl::channels_playing(const Mix_Chunk* chunk) const {
    std::vector<int> channels;
    for (int c = 0; c < kMixerChannels; ++c) {
        if (Mix_Playing(c) && Mix_GetChunk(c) == chunk && !is_cut(c)) {
            channels.push_back(c);
        }
    }
    return channels;
}

void SoundPlayer::Impl::halt_channels_playing(const Mix_Chunk* chunk) {
    for (const int c : channels_playing(chunk)) {
        Mix_HaltChannel(c);
        cut_generation_[c] = channel_generation_[c];
        moved_on_.notify_all();
    }
}

bool SoundPlayer::Impl::music_is_current(const Mix_Music* music) const {
    return music != nullptr && music == current_music_ && Mix_PlayingMusic();
}

// Returns when the chunk has been heard to its end, or at once when it was stopped, restarted
// or gave way to a newer sound meanwhile. Another sound that starts on the channel after
// this one has been mixed to its end does not count: this one is still being heard then.
// A sound longer than the longest wait is cut off there.
void SoundPlayer::Impl::wait_for_chunk(const sound::ChunkPlayback& playback,
                                       const std::string& path,
                                       std::unique_lock<std::mutex>& lock) {
    const int channel = playback.channel;
    const auto cut = [&] { return cut_generation_[channel] == playback.generation; };
    const auto mixing = [&] {
        return channel_generation_[channel] == playback.generation && Mix_Playing(channel);
    };
    const auto cut_at = playback.started_at + options_.longest_wait;
    const auto ends_at = std::min(playback.ends_at, cut_at);
    const auto give_up = std::min(playback.ends_at + kWaitSlack, cut_at);
    while (!cut() && mixing() && Clock::now() < give_up) {
        // Before its length is up only a command ends the sound, and every command that
        // does wakes the wait; after that the mixer is watched closely.
        pause(std::max<Clock::duration>(ends_at - Clock::now(), kPollInterval), lock);
    }
    if (!cut() && mixing() && Clock::now() >= cut_at) {
        cut_off(path);
        fade_out_channel(channel);
        return;
    }
    // The mixer is done once it has mixed the last buffer, which is still being heard.
    while (!cut() && Clock::now() < ends_at) {
        pause(ends_at - Clock::now(), lock);
    }
}

// Returns when the synthesiser has played the music to its end (its last voices died away),
// when it was stopped or replaced meanwhile, or at the longest wait, which cuts it off.
void SoundPlayer::Impl::wait_for_music(std::uint64_t generation, const std::string& path,
                                       std::unique_lock<std::mutex>& lock) {
    const auto cut_at = Clock::now() + options_.longest_wait;
    while (music_generation_ == generation && Mix_PlayingMusic() && Clock::now() < cut_at) {
        pause(kPollInterval, lock);
    }
    if (music_generation_ == generation && Mix_PlayingMusic() && Clock::now() >= cut_at) {
        cut_off(path);
        fade_out_music();
    }
}

void SoundPlayer::Impl::cut_off(const std::string& path) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(options_.longest_wait).count();
    report(path + " plays longer than a wait may last (" + std::to_string(seconds) +
           " s): it was cut off there");
}

// Sleeps without the lock, so that another thread may stop the sound being waited for; a
// sound stopped or restarted meanwhile cuts the sleep short.
void SoundPlayer::Impl::pause(Clock::duration how_long, std::unique_lock<std::mutex>& lock) {
    moved_on_.wait_for(lock, how_long);
}

}  // namespace gobix
