// The device's life: SDL's settings, opened on first use, let go once nothing has been heard for
// a while, opened again by the next sound.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>

#include "shell/sound/alsa_messages.h"
#include "shell/sound/disk_output.h"
#include "shell/sound/player.h"

namespace gobix {

namespace {

using namespace std::chrono_literals;
using sound::Clock;

// Once nothing has been heard for this long the device is let go: SDL's audio thread would
// otherwise wake once a buffer, 86 times a second, to mix silence. The next sound opens it again.
constexpr auto kIdleBeforeClosing = 1s;
// While sounds play, how often the player looks whether they have all ended.
constexpr auto kBusyLook = 250ms;

}  // namespace

// Set once, on the thread that makes the player: SDL's list of hints takes no lock, and the
// device may be opened on another thread while the windows' thread starts SDL's gamepads.
void SoundPlayer::Impl::set_hints() {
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

bool SoundPlayer::Impl::ensure_open() {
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
void SoundPlayer::Impl::close_when_idle() {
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

bool SoundPlayer::Impl::open_device() {
    using namespace sound;
    silence_alsa_library_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        report(std::string("no audio device: ") + SDL_GetError());
        return false;
    }
    // The disk driver opens its file with fopen, which waits for a reader as long as it takes
    // when the name is a FIFO.
    if (const char* driver = SDL_GetCurrentAudioDriver();
        driver != nullptr && std::string_view(driver) == "disk") {
        if (const auto problem = disk_output_problem(disk_output_file())) {
            report(*problem);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    if (Mix_OpenAudioDevice(kFrequency, kFormat, kOutputChannels, kBufferFrames, nullptr, 0) != 0) {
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
    beep_sound_.load();
    return true;
}

void SoundPlayer::Impl::close_device() {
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
    beep_sound_.unload();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = Device::Closed;
}

}  // namespace gobix
