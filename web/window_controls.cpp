/*
 * Sorts each key press into one for the game, a pause, a sound switch or an answer to the leave
 * question, and keeps the page's pause sign and question in step. Two flags carry the state
 * between calls: whether the question is open, and whether the current pause came from losing the
 * focus. Pauses that the player causes go through set_paused, which clears the focus flag;
 * set_away calls pause directly and keeps it.
 */
#include "web/window_controls.h"

#include "frontend/window_keys.h"
#include "web/page_calls.h"

namespace gobix::web {

using frontend::KeyRoute;

namespace {

// Shift, Control, Alt, Caps Lock and the keys that have no code: held to type another, they
// answer nothing.
bool is_modifier(int code) {
    return code == 0 || code == 16 || code == 17 || code == 18 || code == 20;
}

}  // namespace

bool WindowControls::key(GameScreen* game, double now, int code, int shift, bool auto_repeat) {
    if (game != nullptr && !game->steered()) {
        // A replay or a demo: no key steers it, pauses it or leaves it here (a demo has its own
        // bar); only the sound is the player's.
        const KeyRoute route = frontend::route_key(code, auto_repeat, false);
        if (route == frontend::KeyRoute::toggle_sound) {
            page_toggle_sound();
            return false;
        }
        game->key(now, code, shift);
        return route == frontend::KeyRoute::game;
    }
    if (game != nullptr && asking_) {
        // A held Escape repeats, so without the auto-repeat test the press that opened the
        // question would also answer it.
        if (code == frontend::kKeyEscape && !auto_repeat) {
            answer(*game, now, true);
        } else if (!is_modifier(code) && !auto_repeat) {
            answer(*game, now, false);
        }
        return false;
    }
    if (game != nullptr && code == frontend::kKeyEscape) {
        if (!auto_repeat) {
            ask(*game, now, true);
        }
        return false;
    }
    const bool paused = game != nullptr && game->paused();
    switch (frontend::route_key(code, auto_repeat, paused)) {
        case frontend::KeyRoute::game:
            if (game != nullptr) {
                game->key(now, code, shift);
            }
            return true;
        case frontend::KeyRoute::toggle_pause:
            if (game != nullptr) {
                set_paused(*game, now, !paused);
            }
            return false;
        case frontend::KeyRoute::toggle_sound:
            page_toggle_sound();
            return false;
        case frontend::KeyRoute::dropped:
            return false;
    }
    return false;
}

void WindowControls::set_paused(GameScreen& game, double now, bool paused) {
    paused_while_away_ = false;
    // Playing on also closes an open question; ask(false) does not call back here, so the two
    // cannot loop.
    if (asking_ && !paused) {
        ask(game, now, false);
    }
    pause(game, now, paused);
}

void WindowControls::set_away(GameScreen& game, double now, bool away) {
    // A game already paused leaves the flag unset, so the focus coming back does not resume it.
    if (away && !game.paused()) {
        pause(game, now, true);
        paused_while_away_ = true;
    } else if (!away && paused_while_away_) {
        paused_while_away_ = false;
        if (!asking_) {
            pause(game, now, false);
        }
    }
}

void WindowControls::pause(GameScreen& game, double now, bool paused) {
    if (game.paused() != paused) {
        game.set_paused(now, paused);
        page_show_pause(paused ? 1 : 0);
    }
}

void WindowControls::answer(GameScreen& game, double now, bool leave) {
    if (!asking_) {
        return;
    }
    // Closed first, so that set_paused finds no question and the page is told once.
    ask(game, now, false);
    set_paused(game, now, false);
    if (leave) {
        game.key(now, frontend::kKeyEscape, 0);  // the rules' Escape ends the run
    }
}

void WindowControls::ask(GameScreen& game, double now, bool asking) {
    asking_ = asking;
    if (asking) {
        // Clears the focus flag too, so a returning focus cannot resume play behind the question.
        set_paused(game, now, true);
    }
    page_ask_leave(asking ? 1 : 0);
}

}  // namespace gobix::web
