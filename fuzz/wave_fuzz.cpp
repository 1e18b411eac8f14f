// The WAV check against the decoder the player uses: no input crashes or hangs the check, and a
// file it accepts decodes in SDL into the channels, rate and number of frames the check reported,
// and converts, as the mixer converts it, into the frames the check counted, so that the length a
// "wait" holds the game is the length the player plays.
#include <SDL.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "sound_files/sound_check.h"
#include "sound_files/wave_header.h"

namespace {

using gobix::fuzz::require;

// SDL's WAV reader and converter set up as the player sets them (shell/sound/sound_player.cpp).
const bool hints = [] {
    SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "strict", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "maximum", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_WAVE_FACT_CHUNK, "ignore", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_RESAMPLING_MODE, "default", SDL_HINT_OVERRIDE);
    return true;
}();

// The mixer's own format, which every sound is converted to when it is loaded.
constexpr int kMixerRate = 44'100;
constexpr int kMixerChannels = 2;
constexpr int kMixerFrameBytes = 4;

// A decoded stream's channels, rate and sample format, as SDL describes them.
using AudioFormat = SDL_AudioSpec;

struct Decoded {
    bool ok = false;
    std::string error;
    AudioFormat audio{};
    std::uint64_t frames = 0;
    std::uint64_t mixer_frames = 0;  // after the mixer's conversion
};

// The frames the decoded samples become in the mixer's format, converted as SDL_mixer does.
std::uint64_t mixer_frames(const AudioFormat& audio, const Uint8* samples, Uint32 length) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, audio.format, audio.channels, audio.freq, AUDIO_S16SYS,
                          kMixerChannels, kMixerRate) < 0) {
        return 0;
    }
    if (cvt.needed == 0) {
        return length / kMixerFrameBytes;
    }
    cvt.len = static_cast<int>(length);
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) * cvt.len_mult);
    std::copy(samples, samples + length, buffer.begin());
    cvt.buf = buffer.data();
    if (SDL_ConvertAudio(&cvt) < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(cvt.len_cvt) / kMixerFrameBytes;
}

Decoded decode(const std::uint8_t* data, std::size_t size) {
    Decoded out;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (SDL_LoadWAV_RW(source, 1, &out.audio, &samples, &length) == nullptr) {
        out.error = SDL_GetError();
        return out;
    }
    out.ok = true;
    out.frames = length / (SDL_AUDIO_BITSIZE(out.audio.format) / 8 * out.audio.channels);
    out.mixer_frames = mixer_frames(out.audio, samples, length);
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
    const std::string played = std::to_string(decoded.audio.channels) + " channels at " +
                               std::to_string(decoded.audio.freq) + " Hz, " +
                               std::to_string(decoded.frames) + " frames";
    require(decoded.audio.channels == h.channels &&
                static_cast<std::uint32_t>(decoded.audio.freq) == h.sample_rate &&
                decoded.frames == h.frames,
            "an accepted WAV file is judged " + judged + " but decodes as " + played);
    require(decoded.mixer_frames == h.mixer_frames(),
            "an accepted WAV file is judged " + std::to_string(h.mixer_frames()) +
                " frames once mixed but the mixer gets " + std::to_string(decoded.mixer_frames));
    require(
        sound.milliseconds == static_cast<std::int64_t>(decoded.mixer_frames * 1000 / kMixerRate),
        "an accepted WAV file's length is not the length the mixer plays");
    return 0;
}
