// The page's one run of the game, from the title screen to Escape, that every call of the page
// (web/*_calls.cpp) acts on: the title or the game window, the window's own controls, and what
// the page was last told.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "playback/run_ahead.h"
#include "web/game_screen.h"
#include "web/title_screen.h"
#include "web/window_controls.h"

namespace gobix::web {

struct Run {
    // The game as built waits for its own sounds' lengths, whichever files the page could load:
    // a game played here replays to the same score in the runners.
    const playback::SoundLengths lengths = playback::built_in_sound_lengths();
    std::optional<TitleScreen> title;
    std::unique_ptr<GameScreen> game;
    WindowControls controls;
    bool hidden = false;
    bool key_passed = false;  // whether the last key went to the game
    nombre score_told = 0;
    std::string text;        // the last text handed to the page
    double demo_score = -1;  // the score the demo playing will end on
};

// The run, made at the page's first call.
Run& run();

// A fresh game window: playing, nothing asked, no score told yet.
void open_game(Run& r, std::unique_ptr<GameScreen> game);

// Moves time on to `now` (the browser's milliseconds): the real time at which the page should
// wake next, negative when only an event of the player's wakes it. Tells the page the score the
// player's game reached, a replay's end, and Escape's end of the run.
double next_wake(double now);

}  // namespace gobix::web
