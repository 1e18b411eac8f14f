#include "web/run.h"

#include "web/page_calls.h"

namespace gobix::web {

namespace {

// A game the player steers tells the page each score it reaches (its record on this device);
// a replay's never does.
void tell_score(Run& r) {
    if (r.game->steered() && r.game->jeu().score > r.score_told) {
        r.score_told = r.game->jeu().score;
        page_score(static_cast<double>(r.score_told));
    }
}

}  // namespace

Run& run() {
    static Run instance;
    return instance;
}

void open_game(Run& r, std::unique_ptr<GameScreen> game) {
    r.game = std::move(game);
    r.controls.reset();
    r.score_told = 0;
}

double next_wake(double now) {
    Run& r = run();
    if (r.game) {
        const double next = r.game->wake(now);
        tell_score(r);
        if (r.game->finished()) {
            const std::string state = r.game->state_line();
            page_replay_finished(state.c_str());
        } else if (r.game->closed()) {
            // Escape ends this run of the program; the page opens again as it was loaded.
            r.game.reset();
            page_stop_all();
            page_end_run();
            return -1;
        }
        return next;
    }
    return r.title ? r.title->wake(now) : -1;
}

}  // namespace gobix::web
