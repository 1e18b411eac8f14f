// The player's commands, carried out in order: parsed, then played or stopped.
#include "shell/sound/sound_player.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <variant>
#include <vector>

#include "shell/sound/player.h"
#include "sound_files/command.h"

namespace gobix {

namespace {

void write_to_stderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

SoundPlayerOptions with_reporter(SoundPlayerOptions options) {
    if (!options.report) {
        options.report = write_to_stderr;
    }
    return options;
}

}  // namespace

SoundPlayer::Impl::Impl(SoundPlayerOptions options)
    : options_(with_reporter(std::move(options))), synth_messages_(options_.report) {
    set_hints();
}

SoundPlayer::Impl::~Impl() {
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

int SoundPlayer::Impl::execute(std::string_view text) {
    if (!finish_soon()) {
        return kSoundNoDevice;
    }
    return carry_out(text);
}

// The command is carried out on a thread of its own; the next call waits for it to be done,
// so that the commands keep their order.
void SoundPlayer::Impl::execute_soon(std::string_view text) {
    if (!finish_soon()) {
        return;
    }
    soon_command_ = text;
    soon_sent_ = Clock::now();
    soon_done_ = false;
    soon_ = SDL_CreateThread(
        [](void* impl) {
            auto& self = *static_cast<Impl*>(impl);
            self.carry_out(self.soon_command_);
            self.end_soon();
            return 0;
        },
        "GobixSoundSoon", this);
    if (soon_ == nullptr) {
        carry_out(soon_command_);
    }
}

bool SoundPlayer::Impl::finish_soon() {
    if (given_up_) {
        return false;
    }
    if (soon_ == nullptr) {
        return true;
    }
    {
        std::unique_lock lock(soon_mutex_);
        if (!soon_ended_.wait_until(lock, soon_sent_ + options_.longest_soon,
                                    [this] { return soon_done_; })) {
            given_up_ = true;
        }
    }
    if (given_up_) {
        // The thread may hold the player's lock for good: it is left to itself.
        SDL_DetachThread(soon_);
        soon_ = nullptr;
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(options_.longest_soon).count();
        options_.report("gobix: sound: the sound did not start within " + std::to_string(seconds) +
                        " s: the game plays on without sound");
        return false;
    }
    SDL_WaitThread(soon_, nullptr);
    soon_ = nullptr;
    return true;
}

// At the end of the command's thread: tells the windows' thread, or, when that gave up on it,
// lets the device go, since nobody else will.
void SoundPlayer::Impl::end_soon() {
    {
        std::lock_guard lock(soon_mutex_);
        if (!given_up_) {
            soon_done_ = true;
            soon_ended_.notify_all();
            return;
        }
    }
    std::lock_guard lock(mutex_);
    quitting_ = true;
    idle_watch_.notify_all();
    close_device();
}

int SoundPlayer::Impl::carry_out(std::string_view text) {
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
void SoundPlayer::Impl::report(const std::string& message) {
    if (reported_.insert(message).second) {
        options_.report("gobix: sound: " + message);
    }
}

SoundPlayer::SoundPlayer() : SoundPlayer(SoundPlayerOptions{}) {}
SoundPlayer::SoundPlayer(SoundPlayerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}
SoundPlayer::~SoundPlayer() {
    if (!impl_->finish_soon()) {
        // A thread of the player may still be running in it: the player is kept where the
        // leak checker sees it, for as long as the program runs (or merely let go, should even
        // that fail).
        try {
            static auto* const kept = new std::vector<std::unique_ptr<Impl>>;
            kept->push_back(std::move(impl_));
        } catch (const std::bad_alloc&) {
            static_cast<void>(impl_.release());
        }
    }
}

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
