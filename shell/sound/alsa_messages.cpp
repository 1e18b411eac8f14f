#include "shell/sound/alsa_messages.h"

#include <alsa/asoundlib.h>

namespace gobix {
namespace {

void discard_message(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// SDL opens the same libasound.so.2 later, so the handler set here is the one it reaches.
void silence_alsa_library_messages() {
    snd_lib_error_set_handler(discard_message);
}

}  // namespace gobix
