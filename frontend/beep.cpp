#include "frontend/beep.h"

#include <cmath>
#include <numbers>

namespace gobix::frontend {

namespace {

constexpr double kHertz = 659.26;
constexpr double kOctave = 0.3;
constexpr double kSeconds = 0.060;
constexpr double kAttackSeconds = 0.004;
constexpr double kReleaseSeconds = 0.015;
constexpr double kDecaySeconds = 0.060;
constexpr double kOctaveDecaySeconds = 0.020;
// As loud as the game's sound effects, whose RMS is about -15 dBFS.
constexpr double kRmsDbfs = -15.0;

// A half cosine from 0 to 1 over `length`: a ramp with no corner at either end, so no click.
double smooth_ramp(double t, double length) {
    return t >= length ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

}  // namespace

std::vector<std::int16_t> beep_samples() {
    const int frames = static_cast<int>(kSeconds * kBeepRate);
    std::vector<double> tone(static_cast<std::size_t>(frames));
    double sum_of_squares = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kBeepRate;
        const double left = double(frames - 1 - i) / kBeepRate;
        const double envelope = smooth_ramp(t, kAttackSeconds) *
                                smooth_ramp(left, kReleaseSeconds) * std::exp(-t / kDecaySeconds);
        const double phase = 2.0 * std::numbers::pi * kHertz * t;
        tone[i] = envelope * (std::sin(phase) +
                              kOctave * std::exp(-t / kOctaveDecaySeconds) * std::sin(2.0 * phase));
        sum_of_squares += tone[i] * tone[i];
    }
    const double gain =
        32767.0 * std::pow(10.0, kRmsDbfs / 20.0) / std::sqrt(sum_of_squares / frames);
    std::vector<std::int16_t> samples;
    samples.reserve(tone.size());
    for (const double value : tone) {
        samples.push_back(static_cast<std::int16_t>(std::lround(gain * value)));
    }
    return samples;
}

}  // namespace gobix::frontend
