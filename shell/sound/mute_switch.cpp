#include "shell/sound/mute_switch.h"

#include <SDL_mixer.h>

#include <cstring>

namespace gobix {

void MuteSwitch::attach() {
    if (!attached_) {
        attached_ = Mix_RegisterEffect(MIX_CHANNEL_POST, silence, nullptr, this) != 0;
    }
}

void MuteSwitch::detach() {
    if (attached_) {
        Mix_UnregisterEffect(MIX_CHANNEL_POST, silence);
        attached_ = false;
    }
}

// On the audio thread, for each finished buffer of the mix: signed samples, whose silence is 0.
void MuteSwitch::silence(int, void* stream, int bytes, void* data) {
    if (static_cast<const MuteSwitch*>(data)->muted()) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
    }
}

}  // namespace gobix
