// The page's calls for what the player does in the game window: keys, the pause, the focus,
// Escape's question and the credits box. Each returns the real time at which the page should
// wake next (negative: only an event of the player's wakes it).
#include <emscripten/emscripten.h>

#include "web/run.h"

using gobix::web::GameScreen;
using gobix::web::next_wake;
using gobix::web::run;
using gobix::web::Run;

extern "C" {

// A key pressed on either screen: the window's own keys first (P, Pause, M, Escape's question),
// then the game's handler. gobix_key_passed() says whether it went to the game.
EMSCRIPTEN_KEEPALIVE double gobix_key(double now, int code, int shift, int auto_repeat) {
    Run& r = run();
    r.key_passed = r.controls.key(r.game.get(), now, code, shift, auto_repeat != 0);
    return next_wake(now);
}

EMSCRIPTEN_KEEPALIVE int gobix_key_passed() {
    return run().key_passed ? 1 : 0;
}

// Paused (1) or playing on (0) without a key: the sign or the pause button was tapped.
EMSCRIPTEN_KEEPALIVE double gobix_pause(double now, int paused) {
    Run& r = run();
    if (r.game) {
        r.controls.set_paused(*r.game, now, paused != 0);
    }
    return next_wake(now);
}

// The window lost the focus (1) while the tab is seen, or has it again (0).
EMSCRIPTEN_KEEPALIVE double gobix_away(double now, int away) {
    Run& r = run();
    if (r.game) {
        r.controls.set_away(*r.game, now, away != 0);
    }
    return next_wake(now);
}

// "Oui" (1) or "Non" (0) to the question Escape asked.
EMSCRIPTEN_KEEPALIVE double gobix_answer_leave(double now, int leave) {
    Run& r = run();
    if (r.game) {
        r.controls.answer(*r.game, now, leave != 0);
    }
    return next_wake(now);
}

EMSCRIPTEN_KEEPALIVE double gobix_click_about(double now) {
    if (GameScreen* game = run().game.get()) {
        game->click_about(now);
    }
    return next_wake(now);
}

EMSCRIPTEN_KEEPALIVE double gobix_box_closed(double now) {
    if (GameScreen* game = run().game.get()) {
        game->box_closed(now);
    }
    return next_wake(now);
}

}  // extern "C"
