// ALSA's library prints its own errors straight to stderr, eight lines and more when the machine
// has no sound card, every time a device is tried. The player tells such a failure once itself.
#pragma once

namespace gobix {

// From now on the ALSA library keeps its error messages to itself, in this whole process.
void silence_alsa_library_messages();

}  // namespace gobix
