/*
 * Hooks into the mixer's final output and notes when a buffer last reached the audible peak. The
 * audio thread writes that time while others may read it, so it is kept as an atomic tick count.
 */
#include "shell/sound/audible_watch.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

namespace gobix {

AudibleWatch::AudibleWatch() {
    Mix_RegisterEffect(MIX_CHANNEL_POST, look, nullptr, this);
}

AudibleWatch::~AudibleWatch() {
    Mix_UnregisterEffect(MIX_CHANNEL_POST, look);
}

AudibleWatch::Clock::time_point AudibleWatch::last_audible() const {
    return Clock::time_point(Clock::duration(last_audible_.load()));
}

// On the audio thread, for each finished buffer of the mix (16-bit samples).
void AudibleWatch::look(int, void* stream, int bytes, void* data) {
    const auto* samples = static_cast<const Sint16*>(stream);
    const auto* end = samples + bytes / static_cast<int>(sizeof(Sint16));
    // Either sign counts: a peak of 32 is silence, 33 or -33 is audible.
    const bool audible =
        std::any_of(samples, end, [](Sint16 s) { return std::abs(int{s}) >= kAudiblePeak; });
    if (audible) {
        static_cast<AudibleWatch*>(data)->last_audible_ = Clock::now().time_since_epoch().count();
    }
}

}  // namespace gobix
