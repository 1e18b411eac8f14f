// The inside of SoundPlayer, shared by the files that each do one of its jobs: the device's life
// (device.cpp), loading and checking the files (loading.cpp), playing them and waiting for them
// (playback.cpp), and the beep (beep.cpp). Every member is used under mutex_ unless said.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/sound/audible_watch.h"
#include "shell/sound/beep.h"
#include "shell/sound/mute_switch.h"
#include "shell/sound/sound_player.h"
#include "shell/sound/stop_fade.h"
#include "shell/sound/synth_messages.h"
#include "sound_files/sound_check.h"
#include "sound_files/wave_header.h"

namespace gobix {

namespace sound {

using Clock = std::chrono::steady_clock;

// The mixer's format: 16-bit stereo at 44.1 kHz, in buffers of 512 frames (11.6 ms: a sound
// starts within one buffer of the request).
inline constexpr int kFrequency = 44100;
inline constexpr Uint16 kFormat = AUDIO_S16SYS;
inline constexpr int kOutputChannels = 2;
static_assert(kFrequency == kMixerRate && kOutputChannels * 2 == kMixerFrameBytes,
              "the WAV check sizes decoded sounds in the mixer's format");
inline constexpr int kBufferFrames = 512;
inline constexpr int kMixerChannels = 16;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

// A decoded file: a chunk for a WAV, a music for a MIDI file, and how long it plays.
struct Clip {
    ChunkPtr chunk;
    MusicPtr music;
    Clock::duration length{};
};

struct ChunkPlayback {
    int channel = -1;
    std::uint64_t generation = 0;
    Clock::time_point started_at;
    Clock::time_point ends_at;
};

}  // namespace sound

class SoundPlayer::Impl {
  public:
    explicit Impl(SoundPlayerOptions options);
    ~Impl();

    int execute(std::string_view text);
    void execute_soon(std::string_view text);
    void beep();
    void stop_all();
    bool is_playing(std::string_view path);
    // Waits for the command sent with execute_soon, up to longest_soon after it was sent: false
    // once the player gave it up. Its thread may still use the player: then it must be kept,
    // never destroyed.
    bool finish_soon();
    void set_muted(bool muted) { mute_.set_muted(muted); }
    bool muted() const { return mute_.muted(); }

  private:
    using Clock = sound::Clock;
    enum class Device { Closed, Open, Failed };

    // sound_player.cpp: the commands, in order.
    void end_soon();
    int carry_out(std::string_view text);
    void report(const std::string& message);

    // device.cpp: opened on first use, let go when nothing has been heard for a while.
    static void set_hints();
    bool ensure_open();
    void close_when_idle();
    bool open_device();
    void close_device();

    // loading.cpp
    int load(const std::string& path, sound::Clip*& clip);

    // playback.cpp
    int play(const std::string& path, bool wait, std::unique_lock<std::mutex>& lock);
    void let_music_fade_end(std::unique_lock<std::mutex>& lock);
    void fade_out_music();
    bool is_cut(int channel) const;
    void fade_out_channel(int channel);
    void stop(const std::string& path);
    std::optional<sound::ChunkPlayback> start_chunk(Mix_Chunk* chunk, const std::string& name);
    std::vector<int> channels_playing(const Mix_Chunk* chunk) const;
    void halt_channels_playing(const Mix_Chunk* chunk);
    bool music_is_current(const Mix_Music* music) const;
    void wait_for_chunk(const sound::ChunkPlayback& playback, const std::string& path,
                        std::unique_lock<std::mutex>& lock);
    void wait_for_music(std::uint64_t generation, const std::string& path,
                        std::unique_lock<std::mutex>& lock);
    void cut_off(const std::string& path);
    void pause(Clock::duration how_long, std::unique_lock<std::mutex>& lock);

    SoundPlayerOptions options_;
    SynthMessages synth_messages_;
    std::mutex mutex_;
    // Told whenever a channel's or the music's generation moves on.
    std::condition_variable moved_on_;
    Device device_ = Device::Closed;
    std::unordered_map<std::string, sound::Clip> clips_;
    // A channel's generation moves on with each sound started on it; its cut generation is
    // that of the last sound a command ended before its time.
    std::vector<std::uint64_t> channel_generation_;
    std::vector<std::uint64_t> cut_generation_;
    Mix_Music* current_music_ = nullptr;
    std::uint64_t music_generation_ = 0;
    // When the current music's last note has been played; its voices may sound on a while.
    Clock::time_point music_notes_end_;
    BeepSound beep_sound_;
    std::unique_ptr<StopFades> fades_;
    std::unique_ptr<AudibleWatch> audible_;
    // Read on the audio thread without the lock; kept while the device closes and opens again.
    MuteSwitch mute_;
    // The sounds being waited for, and the last time a sound was asked for or heard playing.
    int waiting_ = 0;
    Clock::time_point last_heard_;
    bool quitting_ = false;
    std::condition_variable idle_watch_;
    SDL_Thread* idle_watcher_ = nullptr;
    std::set<std::string> reported_;
    // The command being carried out on a thread of its own, that thread and when it started
    // (the windows' thread's own, outside mutex_).
    std::string soon_command_;
    SDL_Thread* soon_ = nullptr;
    Clock::time_point soon_sent_;
    // Whether that thread is done, or was given up by the windows' thread: under soon_mutex_,
    // which nothing holds for long.
    std::mutex soon_mutex_;
    std::condition_variable soon_ended_;
    bool soon_done_ = false;
    std::atomic<bool> given_up_{false};
};

}  // namespace gobix
