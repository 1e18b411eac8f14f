// What the page asks of the choices every front end makes the same way (frontend/): the zoom,
// the stick's arrows and the beep's samples. Called by web/page/ like the functions of main.cpp.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <map>
#include <vector>

#include "frontend/beep.h"
#include "frontend/stick_arrows.h"
#include "frontend/zoom_choice.h"

namespace {

std::map<int, gobix::frontend::StickArrows>& sticks() {
    static std::map<int, gobix::frontend::StickArrows> by_pad;
    return by_pad;
}

const std::vector<std::int16_t>& beep() {
    static const std::vector<std::int16_t> samples = gobix::frontend::beep_samples();
    return samples;
}

}  // namespace

extern "C" {

// Device pixels to each design pixel for a viewport `width` by `height` device pixels large at
// the device pixel ratio `ratio`.
EMSCRIPTEN_KEEPALIVE double gobix_zoom(double width, double height, double ratio) {
    return gobix::frontend::zoom_choice(width, height, ratio);
}

// Pad `pad`'s left stick now at (x, y), each from -1 to 1 as the browser gives it, down
// positive: the arrow this presses (0 left, 1 right, 2 up, 3 down), or -1 for none.
EMSCRIPTEN_KEEPALIVE int gobix_stick(int pad, double x, double y) {
    const auto pressed =
        sticks()[pad].move(gobix::frontend::stick_axis(x), gobix::frontend::stick_axis(y));
    return pressed ? static_cast<int>(*pressed) : -1;
}

// How often the page reads an attached pad, in milliseconds.
EMSCRIPTEN_KEEPALIVE int gobix_pad_poll() {
    return gobix::frontend::kPadPollMilliseconds;
}

// Pad `pad` was unplugged: the next one there starts with its stick at rest.
EMSCRIPTEN_KEEPALIVE void gobix_pad_gone(int pad) {
    sticks().erase(pad);
}

// The beep: its 16-bit samples of one channel, how many, and how many a second.
EMSCRIPTEN_KEEPALIVE const std::int16_t* gobix_beep_samples() {
    return beep().data();
}
EMSCRIPTEN_KEEPALIVE int gobix_beep_length() {
    return static_cast<int>(beep().size());
}
EMSCRIPTEN_KEEPALIVE int gobix_beep_rate() {
    return gobix::frontend::kBeepRate;
}

}  // extern "C"
