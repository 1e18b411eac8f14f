#include "shell/sound/beep.h"

#include <cmath>
#include <cstddef>
#include <mutex>
#include <numbers>

#include "shell/sound/player.h"

namespace gobix {

namespace {

using sound::kFrequency;
using sound::kOutputChannels;

// A soft mallet-like blip, E5 with a little of its octave, which dies away faster.
constexpr double kBeepHertz = 659.26;
constexpr double kBeepOctave = 0.3;
constexpr double kBeepSeconds = 0.060;
constexpr double kBeepAttackSeconds = 0.004;
constexpr double kBeepReleaseSeconds = 0.015;
constexpr double kBeepDecaySeconds = 0.060;
constexpr double kBeepOctaveDecaySeconds = 0.020;
// As loud as the game's sound effects, whose RMS is about -15 dBFS.
constexpr double kBeepRmsDbfs = -15.0;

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

}  // namespace

BeepSound::~BeepSound() {
    unload();
}

void BeepSound::load() {
    unload();
    samples_ = make_beep_samples();
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_.data()),
                               static_cast<Uint32>(samples_.size() * sizeof(Sint16)));
}

void BeepSound::unload() {
    if (chunk_ != nullptr) {
        Mix_FreeChunk(chunk_);
        chunk_ = nullptr;
    }
}

void SoundPlayer::Impl::beep() {
    finish_soon();
    std::lock_guard lock(mutex_);
    if (ensure_open()) {
        start_chunk(beep_sound_.chunk(), "the beep");
    }
}

}  // namespace gobix
