#include "shell/sound/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "shell/sound/alsa_messages.h"
#include "shell/sound/audible_watch.h"
#include "shell/sound/mute_switch.h"
#include "shell/sound/stop_fade.h"
#include "shell/sound/synth_messages.h"
#include "sound_files/command.h"
#include "sound_files/float_samples.h"
#include "sound_files/sound_check.h"
#include "sound_files/sound_file.h"
#include "sound_files/wave_header.h"

namespace gobix {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kOutputChannels = 2;
static_assert(kFrequency == kMixerRate && kOutputChannels * 2 == kMixerFrameBytes,
              "the WAV check sizes decoded sounds in the mixer's format");
// 512 frames at 44.1 kHz is 11.6 ms: a sound starts within one buffer of the request.
constexpr int kBufferFrames = 512;
constexpr int kMixerChannels = 16;
constexpr auto kPollInterval = 2ms;
// A wait gives up this long after the sound should have ended, should the device stall.
constexpr auto kWaitSlack = 2s;
// Once nothing has been heard for this long the device is let go: SDL's audio thread would
// otherwise wake once a buffer, 86 times a second, to mix silence. The next sound opens it again.
constexpr auto kIdleBeforeClosing = 1s;
// While sounds play, how often the player looks whether they have all ended.
constexpr auto kBusyLook = 250ms;
// How long a new music waits for the fade of the one stopped just before it.
constexpr auto kMusicFadeWait = 50ms;

// The beep: a soft mallet-like blip, E5 with a little of its octave, which dies away faster.
constexpr double kBeepHertz = 659.26;
constexpr double kBeepOctave = 0.3;
constexpr double kBeepSeconds = 0.060;
constexpr double kBeepAttackSeconds = 0.004;
constexpr double kBeepReleaseSeconds = 0.015;
constexpr double kBeepDecaySeconds = 0.060;
constexpr double kBeepOctaveDecaySeconds = 0.020;
// As loud as the game's sound effects, whose RMS is about -15 dBFS.
constexpr double kBeepRmsDbfs = -15.0;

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

void write_to_stderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

bool is_readable_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A half cosine from 0 to 1 over `length`: a ramp with no corner at either end, so no click.
double smooth_ramp(double t, double length) {
    return t >= length ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

// Sixty milliseconds of the beep in the device's format (16-bit stereo), scaled to its loudness.
std::vector<Sint16> make_beep_samples() {
    const int frames = static_cast<int>(kBeepSeconds * kFrequency);
    std::vector<double> tone(static_cast<std::size_t>(frames));
    double sum_of_squares = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kFrequency;
        const double left = double(frames - 1 - i) / kFrequency;
        const double envelope = smooth_ramp(t, kBeepAttackSeconds) *
                                smooth_ramp(left, kBeepReleaseSeconds) *
                                std::exp(-t / kBeepDecaySeconds);
        const double phase = 2.0 * std::numbers::pi * kBeepHertz * t;
        tone[i] =
            envelope * (std::sin(phase) + kBeepOctave * std::exp(-t / kBeepOctaveDecaySeconds) *
                                              std::sin(2.0 * phase));
        sum_of_squares += tone[i] * tone[i];
    }
    const double gain =
        32767.0 * std::pow(10.0, kBeepRmsDbfs / 20.0) / std::sqrt(sum_of_squares / frames);
    std::vector<Sint16> samples;
    samples.reserve(static_cast<std::size_t>(frames) * kOutputChannels);
    for (const double value : tone) {
        samples.insert(samples.end(), kOutputChannels,
                       static_cast<Sint16>(std::lround(gain * value)));
    }
    return samples;
}

Clock::duration length_of(const Mix_Chunk& chunk) {
    constexpr int frame_bytes = kOutputChannels * sizeof(Sint16);
    const auto frames = static_cast<std::int64_t>(chunk.alen / frame_bytes);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::microseconds(frames * 1'000'000 / kFrequency));
}

}  // namespace

class SoundPlayer::Impl {
  public:
    explicit Impl(SoundPlayerOptions options)
        : options_(with_reporter(std::move(options))), synth_messages_(options_.report) {
        set_hints();
    }
    ~Impl() {
        finish_soon();
        {
            std::lock_guard lock(mutex_);
            quitting_ = true;
        }
        idle_watch_.notify_all();
        if (idle_watcher_ != nullptr) {
            SDL_WaitThread(idle_watcher_, nullptr);
        }
        close_device();
    }

    int execute(std::string_view text) {
        finish_soon();
        return carry_out(text);
    }

    // The command is carried out on a thread of its own; the next call waits for it to be done,
    // so that the commands keep their order.
    void execute_soon(std::string_view text) {
        finish_soon();
        soon_command_ = text;
        soon_ = SDL_CreateThread(
            [](void* impl) {
                auto& self = *static_cast<Impl*>(impl);
                self.carry_out(self.soon_command_);
                return 0;
            },
            "GobixSoundSoon", this);
        if (soon_ == nullptr) {
            carry_out(soon_command_);
        }
    }

    void beep() {
        finish_soon();
        std::lock_guard lock(mutex_);
        if (ensure_open()) {
            start_chunk(beep_chunk_.get(), "the beep");
        }
    }

    void stop_all() {
        finish_soon();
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

    void set_muted(bool muted) { mute_.set_muted(muted); }
    bool muted() const { return mute_.muted(); }

    bool is_playing(std::string_view path) {
        finish_soon();
        std::lock_guard lock(mutex_);
        const auto found = clips_.find(path_from_command(path));
        if (device_ != Device::Open || found == clips_.end()) {
            return false;
        }
        const Clip& clip = found->second;
        if (clip.chunk) {
            return !channels_playing(clip.chunk.get()).empty();
        }
        return music_is_current(clip.music.get());
    }

  private:
    enum class Device { Closed, Open, Failed };

    void finish_soon() {
        if (soon_ != nullptr) {
            SDL_WaitThread(soon_, nullptr);
            soon_ = nullptr;
        }
    }

    int carry_out(std::string_view text) {
        const auto parsed = parse_command(text);
        std::unique_lock lock(mutex_);
        if (const auto* error = std::get_if<CommandError>(&parsed)) {
            report(error->message);
            return kSoundBadCommand;
        }
        const auto& command = std::get<SoundCommand>(parsed);
        if (command.verb == SoundVerb::Stop) {
            // A closed device plays nothing: there is nothing to stop, and no need to open it.
            if (device_ == Device::Failed) {
                return kSoundNoDevice;
            }
            if (device_ == Device::Open) {
                stop(command.path);
            }
            return kSoundOk;
        }
        if (!ensure_open()) {
            return kSoundNoDevice;
        }
        return play(command.path, command.wait, lock);
    }

    // Lines are told once each: a sound the game asks for on every level must not flood stderr.
    void report(const std::string& message) {
        if (reported_.insert(message).second) {
            options_.report("gobix: sound: " + message);
        }
    }

    bool ensure_open() {
        if (device_ == Device::Closed) {
            device_ = open_device() ? Device::Open : Device::Failed;
            if (device_ == Device::Open && idle_watcher_ == nullptr) {
                // An SDL thread, so that SDL frees what it keeps for the thread when it ends.
                idle_watcher_ = SDL_CreateThread(
                    [](void* impl) {
                        static_cast<Impl*>(impl)->close_when_idle();
                        return 0;
                    },
                    "GobixSoundIdle", this);
            }
        }
        last_heard_ = Clock::now();
        idle_watch_.notify_all();
        return device_ == Device::Open;
    }

    // On a thread of its own: lets the device go once nothing has been heard for a while. It
    // sleeps while the device is closed, and looks only a few times a second while sounds play.
    // A music past its last note counts only while its dying voices can still be heard.
    void close_when_idle() {
        std::unique_lock lock(mutex_);
        while (!quitting_) {
            if (device_ != Device::Open) {
                idle_watch_.wait(lock);
                continue;
            }
            const bool busy = waiting_ > 0 || Mix_Playing(-1) > 0 || fades_->music_fading() ||
                              (Mix_PlayingMusic() && Clock::now() < music_notes_end_);
            last_heard_ = busy ? Clock::now() : std::max(last_heard_, audible_->last_audible());
            if (busy) {
                idle_watch_.wait_for(lock, kBusyLook);
            } else if (Clock::now() - last_heard_ >= kIdleBeforeClosing) {
                close_device();
            } else {
                idle_watch_.wait_until(lock, last_heard_ + kIdleBeforeClosing);
            }
        }
    }

    static SoundPlayerOptions with_reporter(SoundPlayerOptions options) {
        if (!options.report) {
            options.report = write_to_stderr;
        }
        return options;
    }

    // Set once, on the thread that makes the player: SDL's list of hints takes no lock, and the
    // device may be opened on another thread while the windows' thread starts SDL's gamepads.
    static void set_hints() {
        // SDL would otherwise catch SIGINT and SIGTERM and turn them into events nobody reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "GOBIX");
        // The WAV decoder reads a file as check_wave() does: it refuses one whose data is cut
        // short instead of playing what is left of it, reads the chunks up to the end of the file
        // whatever its RIFF header claims, believes no fact chunk, and resamples with SDL's own
        // converter, whose length check_wave() predicts. Set over the environment's settings,
        // which would otherwise make a sound last longer or shorter than the check says.
        SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "strict", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "maximum", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_WAVE_FACT_CHUNK, "ignore", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_RESAMPLING_MODE, "default", SDL_HINT_OVERRIDE);
        // MIDI goes through FluidSynth only: without a sound font the music is silent rather than
        // handed to another synthesiser with its own configuration files.
        SDL_SetHint("SDL_MIXER_DISABLE_TIMIDITY", "1");
    }

    bool open_device() {
        silence_alsa_library_messages();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            report(std::string("no audio device: ") + SDL_GetError());
            return false;
        }
        if (Mix_OpenAudioDevice(kFrequency, kFormat, kOutputChannels, kBufferFrames, nullptr, 0) !=
            0) {
            report(std::string("no audio device: ") + Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kMixerChannels);
        fades_ = std::make_unique<StopFades>(kMixerChannels, kBufferFrames);
        audible_ = std::make_unique<AudibleWatch>();
        mute_.attach();  // last: what the other effects see is the mix as if heard
        channel_generation_.assign(kMixerChannels, 0);
        cut_generation_.assign(kMixerChannels, 0);
        Mix_SetSoundFonts(options_.sound_font.c_str());
        beep_samples_ = make_beep_samples();
        beep_chunk_.reset(
            Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(beep_samples_.data()),
                              static_cast<Uint32>(beep_samples_.size() * sizeof(Sint16))));
        return true;
    }

    void close_device() {
        if (device_ != Device::Open) {
            return;
        }
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        current_music_ = nullptr;
        ++music_generation_;
        mute_.detach();
        fades_.reset();
        audible_.reset();
        clips_.clear();
        beep_chunk_.reset();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_ = Device::Closed;
    }

    int play(const std::string& path, bool wait, std::unique_lock<std::mutex>& lock) {
        Clip* clip = nullptr;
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
    void let_music_fade_end(std::unique_lock<std::mutex>& lock) {
        const auto give_up = Clock::now() + kMusicFadeWait;
        while (fades_->music_fading() && Clock::now() < give_up) {
            pause(kPollInterval, lock);
        }
        if (fades_->music_fading()) {
            Mix_HaltMusic();
            fades_->forget_music_fade();
        }
    }

    void fade_out_music() {
        fades_->fade_out_music();
        current_music_ = nullptr;
        ++music_generation_;
        moved_on_.notify_all();
    }

    bool is_cut(int channel) const {
        return cut_generation_[channel] == channel_generation_[channel];
    }

    void fade_out_channel(int channel) {
        fades_->fade_out(channel);
        cut_generation_[channel] = channel_generation_[channel];
        moved_on_.notify_all();
    }

    void stop(const std::string& path) {
        const auto found = clips_.find(path);
        if (found == clips_.end()) {
            return;  // never loaded, so not playing
        }
        const Clip& clip = found->second;
        if (clip.chunk) {
            for (const int c : channels_playing(clip.chunk.get())) {
                fade_out_channel(c);
            }
        } else if (music_is_current(clip.music.get())) {
            fade_out_music();
        }
    }

    int load(const std::string& path, Clip*& clip) {
        if (const auto found = clips_.find(path); found != clips_.end()) {
            clip = &found->second;
            return kSoundOk;
        }
        FileRead file = read_sound_file(path);
        if (!file.error.empty()) {
            report(file.error);
            return kSoundUnreadableFile;
        }
        // The decoders only ever see a file whose header has been checked.
        const SoundCheck check = check_sound(file.bytes);
        if (!check.problem.empty()) {
            report(path + " " + check.problem);
            return kSoundBadFile;
        }
        Clip decoded;
        decoded.length = std::chrono::milliseconds(check.milliseconds);
        switch (check.format) {
            case SoundFormat::Wave:
                tame_float_samples(file.bytes, check.wave);
                decoded.chunk.reset(Mix_LoadWAV_RW(to_rwops(file.bytes), 1));
                if (!decoded.chunk) {
                    report(path + " is not a playable WAV file: " + Mix_GetError());
                    return kSoundBadFile;
                }
                break;
            case SoundFormat::Midi:
                if (!is_readable_file(options_.sound_font)) {
                    report("no sound font at " + options_.sound_font + ", so the music is silent");
                    return kSoundNoMusic;
                }
                synth_messages_.now_playing(path);
                decoded.music.reset(Mix_LoadMUSType_RW(to_rwops(file.bytes), MUS_MID, 1));
                if (!decoded.music) {
                    report("cannot play the music " + path + ": " + Mix_GetError());
                    return kSoundNoMusic;
                }
                break;
            case SoundFormat::Unknown:
                report(path + " is neither a WAV nor a MIDI file");
                return kSoundBadFile;
        }
        clip = &clips_.emplace(path, std::move(decoded)).first->second;
        return kSoundOk;
    }

    static SDL_RWops* to_rwops(const Bytes& bytes) {
        return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    }

    // Starts the chunk from its beginning, cutting short any playback of it still going on.
    std::optional<ChunkPlayback> start_chunk(Mix_Chunk* chunk, const std::string& name) {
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
        return ChunkPlayback{channel, generation, now, now + length_of(*chunk)};
    }

    std::vector<int> channels_playing(const Mix_Chunk* chunk) const {
        std::vector<int> channels;
        for (int c = 0; c < kMixerChannels; ++c) {
            if (Mix_Playing(c) && Mix_GetChunk(c) == chunk && !is_cut(c)) {
                channels.push_back(c);
            }
        }
        return channels;
    }

    void halt_channels_playing(const Mix_Chunk* chunk) {
        for (const int c : channels_playing(chunk)) {
            Mix_HaltChannel(c);
            cut_generation_[c] = channel_generation_[c];
            moved_on_.notify_all();
        }
    }

    bool music_is_current(const Mix_Music* music) const {
        return music != nullptr && music == current_music_ && Mix_PlayingMusic();
    }

    // Returns when the chunk has been heard to its end, or at once when it was stopped, restarted
    // or gave way to a newer sound meanwhile. Another sound that starts on the channel after
    // this one has been mixed to its end does not count: this one is still being heard then.
    // A sound longer than the longest wait is cut off there.
    void wait_for_chunk(const ChunkPlayback& playback, const std::string& path,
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
    void wait_for_music(std::uint64_t generation, const std::string& path,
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

    void cut_off(const std::string& path) {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(options_.longest_wait).count();
        report(path + " plays longer than a wait may last (" + std::to_string(seconds) +
               " s): it was cut off there");
    }

    // Sleeps without the lock, so that another thread may stop the sound being waited for; a
    // sound stopped or restarted meanwhile cuts the sleep short.
    void pause(Clock::duration how_long, std::unique_lock<std::mutex>& lock) {
        moved_on_.wait_for(lock, how_long);
    }

    SoundPlayerOptions options_;
    SynthMessages synth_messages_;
    std::mutex mutex_;
    // Told whenever a channel's or the music's generation moves on.
    std::condition_variable moved_on_;
    Device device_ = Device::Closed;
    std::unordered_map<std::string, Clip> clips_;
    // A channel's generation moves on with each sound started on it; its cut generation is
    // that of the last sound a command ended before its time.
    std::vector<std::uint64_t> channel_generation_;
    std::vector<std::uint64_t> cut_generation_;
    Mix_Music* current_music_ = nullptr;
    std::uint64_t music_generation_ = 0;
    // When the current music's last note has been played; its voices may sound on a while.
    Clock::time_point music_notes_end_;
    std::vector<Sint16> beep_samples_;
    ChunkPtr beep_chunk_;
    std::unique_ptr<StopFades> fades_;
    std::unique_ptr<AudibleWatch> audible_;
    MuteSwitch mute_;
    // The sounds being waited for, and the last time a sound was asked for or heard playing.
    int waiting_ = 0;
    Clock::time_point last_heard_;
    bool quitting_ = false;
    std::condition_variable idle_watch_;
    SDL_Thread* idle_watcher_ = nullptr;
    std::set<std::string> reported_;
    // The command being carried out on a thread of its own, and that thread.
    std::string soon_command_;
    SDL_Thread* soon_ = nullptr;
};

SoundPlayer::SoundPlayer() : SoundPlayer(SoundPlayerOptions{}) {}
SoundPlayer::SoundPlayer(SoundPlayerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}
SoundPlayer::~SoundPlayer() = default;

int SoundPlayer::execute(std::string_view command) {
    return impl_->execute(command);
}
void SoundPlayer::execute_soon(std::string_view command) {
    impl_->execute_soon(command);
}
void SoundPlayer::beep() {
    impl_->beep();
}
void SoundPlayer::stop_all() {
    impl_->stop_all();
}
void SoundPlayer::set_muted(bool muted) {
    impl_->set_muted(muted);
}
bool SoundPlayer::muted() const {
    return impl_->muted();
}
bool SoundPlayer::is_playing(std::string_view path) {
    return impl_->is_playing(path);
}

SoundPlayer& sound_player() {
    static SoundPlayer player;
    return player;
}

}  // namespace gobix
