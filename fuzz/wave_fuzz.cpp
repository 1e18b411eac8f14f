// The WAV check against the decoder the player uses: no input crashes or hangs the check, and a
// file it accepts decodes in SDL into the channels, rate and number of frames the check reported,
// so that the length a "wait" holds the game is the length the player plays.
#include <SDL.h>

#include <span>
#include <string>

#include "fuzz/fuzz_target.h"
#include "sound_files/sound_check.h"
#include "sound_files/wave_header.h"

namespace {

using gobix::fuzz::require;

// SDL's WAV reader set up as the player sets it (shell/sound/sound_player.cpp).
const bool hints = [] {
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    SDL_SetHint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "maximum");
    return true;
}();

struct Decoded {
    bool ok = false;
    std::string error;
    SDL_AudioSpec spec{};
    std::uint64_t frames = 0;
};

Decoded decode(const std::uint8_t* data, std::size_t size) {
    Decoded out;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (SDL_LoadWAV_RW(source, 1, &out.spec, &samples, &length) == nullptr) {
        out.error = SDL_GetError();
        return out;
    }
    out.ok = true;
    out.frames = length / (SDL_AUDIO_BITSIZE(out.spec.format) / 8 * out.spec.channels);
    SDL_FreeWAV(samples);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const gobix::SoundCheck sound = gobix::check_sound(bytes);
    const gobix::WaveCheck wave = gobix::check_wave(bytes);
    require(
        sound.format != gobix::SoundFormat::Wave || sound.problem.empty() == wave.problem.empty(),
        "the sound check and the WAV check disagree");
    if (sound.format != gobix::SoundFormat::Wave || !sound.problem.empty()) {
        return 0;
    }
    const Decoded decoded = decode(data, size);
    require(decoded.ok, "an accepted WAV file does not decode: " + decoded.error);
    const gobix::WaveHeader& h = wave.header;
    const std::string judged = std::to_string(h.channels) + " channels at " +
                               std::to_string(h.sample_rate) + " Hz, " + std::to_string(h.frames) +
                               " frames";
    const std::string played = std::to_string(decoded.spec.channels) + " channels at " +
                               std::to_string(decoded.spec.freq) + " Hz, " +
                               std::to_string(decoded.frames) + " frames";
    require(decoded.spec.channels == h.channels &&
                static_cast<std::uint32_t>(decoded.spec.freq) == h.sample_rate &&
                decoded.frames == h.frames,
            "an accepted WAV file is judged " + judged + " but decodes as " + played);
    require(sound.milliseconds ==
                static_cast<std::int64_t>(decoded.frames * 1000 /
                                          static_cast<std::uint64_t>(decoded.spec.freq)),
            "an accepted WAV file's length is not its decoded length");
    return 0;
}
