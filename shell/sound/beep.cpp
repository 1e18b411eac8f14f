/*
 * Builds the beep's samples in memory, wraps them in a mixer chunk and plays it through the sound
 * player. The chunk lives only while the device is open.
 */
#include "shell/sound/beep.h"

#include <cstdint>
#include <mutex>

#include "frontend/beep.h"
#include "shell/sound/player.h"

namespace gobix {

namespace {

using sound::kFrequency;
using sound::kOutputChannels;

// The beep in the device's format (16-bit stereo): the same sample on both channels.
std::vector<Sint16> make_beep_samples() {
    static_assert(frontend::kBeepRate == kFrequency, "the beep is made at the device's rate");
    std::vector<Sint16> samples;
    for (const std::int16_t value : frontend::beep_samples()) {
        samples.insert(samples.end(), kOutputChannels, value);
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
    // The chunk points into samples_ without copying, so the vector must stay unchanged until the
    // chunk is freed.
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
    if (!finish_soon()) {
        return;
    }
    // Held from opening to starting, so the idle thread cannot close the device and free the chunk
    // in between.
    std::lock_guard lock(mutex_);
    if (ensure_open()) {
        start_chunk(beep_sound_.chunk(), "the beep");
    }
}

}  // namespace gobix
