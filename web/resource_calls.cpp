// The page's calls for what it loads and shows for the module: the sound files (checked as the
// desktop checks them) and the title's face.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/sounds.h"
#include "pictures/artwork.h"
#include "pictures/image.h"
#include "sound_files/sound_check.h"
#include "web/run.h"

using gobix::web::run;
using gobix::web::Run;

extern "C" {

// A sound file the page has loaded: whether it may be played at all, by the desktop's checks;
// "" or what is wrong with it. A wait for it holds the game for the game's own length, whatever
// the file holds.
EMSCRIPTEN_KEEPALIVE const char* gobix_check_sound(const unsigned char* bytes, int size) {
    Run& r = run();
    const std::vector<std::uint8_t> file(bytes, bytes + std::max(size, 0));
    r.text = file.size() > gobix::kMaxSoundFileBytes ? "it is too large for a sound"
                                                     : gobix::check_sound(file).problem;
    return r.text.c_str();
}

// The game's sound files, one a line, for the page to load.
EMSCRIPTEN_KEEPALIVE const char* gobix_sound_files() {
    static const std::string names = [] {
        std::string lines;
        for (const std::string_view name : gobix::kSoundFiles) {
            lines += lines.empty() ? "" : "\n";
            lines += name;
        }
        return lines;
    }();
    return names.c_str();
}

// The title's face as RGBA bytes, 32 by 32, transparent around it.
EMSCRIPTEN_KEEPALIVE const unsigned char* gobix_face() {
    static const std::vector<std::uint8_t> bytes =
        gobix::pictures::rgba_bytes(gobix::pictures::face());
    return bytes.data();
}

}  // extern "C"
