// The page's calls that open a screen, move time on, or read the game's state (web/page/).
// Those that move time on return the real time at which the page should wake next (negative:
// only an event of the player's wakes it).
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "web/page_calls.h"
#include "web/run.h"

using gobix::web::GameScreen;
using gobix::web::next_wake;
using gobix::web::run;
using gobix::web::Run;

extern "C" {

// The page as it opens: the title screen, no game, no high score.
EMSCRIPTEN_KEEPALIVE double gobix_open_title(double now) {
    Run& r = run();
    r.game.reset();
    page_show_screen(0);
    r.title.emplace(now);
    r.title->set_hidden(now, r.hidden);
    return next_wake(now);
}

// "GO !": the title falls silent and the game window opens.
EMSCRIPTEN_KEEPALIVE double gobix_go(double now) {
    Run& r = run();
    if (r.game || !r.title) {
        return next_wake(now);
    }
    r.title->go();
    page_show_screen(1);
    open_game(r, std::make_unique<GameScreen>(r.lengths, now));
    r.game->set_hidden(now, r.hidden);
    return next_wake(now);
}

// Leaves the game or the demo for the title, as Escape leaves the game window.
EMSCRIPTEN_KEEPALIVE double gobix_leave(double now) {
    Run& r = run();
    r.game.reset();
    page_stop_all();
    return gobix_open_title(now);
}

EMSCRIPTEN_KEEPALIVE double gobix_wake(double now) {
    return next_wake(now);
}

// The tab hidden or shown again: the game and the face stand still while nobody sees them.
EMSCRIPTEN_KEEPALIVE double gobix_hidden(double now, int hidden) {
    Run& r = run();
    r.hidden = hidden != 0;
    if (r.game) {
        r.game->set_hidden(now, r.hidden);
    }
    if (r.title) {
        r.title->set_hidden(now, r.hidden);
    }
    return next_wake(now);
}

// The game's state as the runner's --state prints it; "" without a game.
EMSCRIPTEN_KEEPALIVE const char* gobix_state() {
    Run& r = run();
    r.text = r.game ? r.game->state_line() : std::string();
    return r.text.c_str();
}

// The game's virtual time in milliseconds; -1 without a game.
EMSCRIPTEN_KEEPALIVE double gobix_virtual_time() {
    const Run& r = run();
    return r.game ? static_cast<double>(r.game->virtual_now()) : -1;
}

}  // extern "C"
