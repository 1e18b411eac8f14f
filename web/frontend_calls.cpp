// What the page asks of the choices every front end makes the same way (frontend/): the zoom,
// the stick's arrows, the beep's samples, the keys' codes, where a pad's press goes and the game
// window's tab order. Called by web/page/ like the functions of main.cpp.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontend/beep.h"
#include "frontend/pad_route.h"
#include "frontend/stick_arrows.h"
#include "frontend/virtual_keys.h"
#include "frontend/window_design.h"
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

// The virtual-key code of the key a browser names `key` (KeyboardEvent.key), as the desktop
// gives it for the same key.
EMSCRIPTEN_KEEPALIVE int gobix_virtual_key(const char* key) {
    return gobix::frontend::virtual_key_code(key);
}

// What pad press `press` (0 left, 1 right, 2 up, 3 down, 4 south, 5 Start) does in `window` (0
// the title, 1 the game, 2 the credits box), the game standing still or not: 0 nothing, 1 to 4
// the arrow keys, 5 Space, 6 "KC", 7 "GO !", 8 the credits box's OK.
EMSCRIPTEN_KEEPALIVE int gobix_pad_action(int press, int window, int stands_still) {
    using namespace gobix::frontend;
    if (press < 0 || press > static_cast<int>(PadPress::Start) || window < 0 ||
        window > static_cast<int>(PadWindow::credits_box)) {
        return static_cast<int>(PadAction::none);
    }
    return static_cast<int>(pad_action(static_cast<PadPress>(press), static_cast<PadWindow>(window),
                                       stands_still != 0));
}

// The game window's controls that take the focus, in tab order, their ids one a line.
EMSCRIPTEN_KEEPALIVE const char* gobix_tab_order() {
    static const std::string order = [] {
        std::vector<const gobix::frontend::Control*> focusable;
        for (const auto& c : gobix::frontend::kGameControls) {
            if (c.kind != gobix::frontend::ControlKind::label) {
                focusable.push_back(&c);
            }
        }
        std::sort(focusable.begin(), focusable.end(),
                  [](const auto* a, const auto* b) { return a->tab < b->tab; });
        std::string lines;
        for (const auto* c : focusable) {
            lines += lines.empty() ? "" : "\n";
            lines += c->name;
        }
        return lines;
    }();
    return order.c_str();
}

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
