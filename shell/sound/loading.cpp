// Loading a sound: read whole as a regular file, checked, then decoded; kept while the device
// stays open.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "shell/sound/player.h"
#include "sound_files/float_samples.h"
#include "sound_files/sound_check.h"
#include "sound_files/sound_file.h"

namespace gobix {

namespace {

bool is_readable_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The first sound font the synthesiser would open that is not a regular file: the player's own,
// or those SDL_SOUNDFONTS names when SDL_FORCE_SOUNDFONTS puts them first. FluidSynth opens each
// with fopen, which waits for good on a FIFO nobody writes.
std::optional<std::string> missing_sound_font() {
    std::string missing;
    Mix_EachSoundFont(
        [](const char* font, void* first) {
            auto& missing = *static_cast<std::string*>(first);
            if (missing.empty() && !is_readable_file(font)) {
                missing = font;
            }
            return 1;
        },
        &missing);
    return missing.empty() ? std::nullopt : std::optional(missing);
}

SDL_RWops* to_rwops(const Bytes& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

int SoundPlayer::Impl::load(const std::string& path, sound::Clip*& clip) {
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
    sound::Clip decoded;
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
            if (const auto missing = missing_sound_font()) {
                report("no sound font at " + *missing + ", so the music is silent");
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

}  // namespace gobix
