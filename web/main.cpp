// The page's program: one run of the game, from the title screen to Escape, driven by the page's
// events. Each function below is called by the page (web/page/) with the browser's time in
// milliseconds; those that move time on return the real time at which the page should wake next
// (negative: only an event of the player's wakes it).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <exception>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "game/sounds.h"
#include "pictures/artwork.h"
#include "pictures/image.h"
#include "playback/script.h"
#include "sound_files/sound_check.h"
#include "web/game_screen.h"
#include "web/page_calls.h"
#include "web/title_screen.h"
#include "web/window_controls.h"

namespace {

using gobix::web::GameScreen;
using gobix::web::TitleScreen;
using gobix::web::WindowControls;

struct Run {
    gobix::playback::SoundLengths lengths;
    std::optional<TitleScreen> title;
    std::unique_ptr<GameScreen> game;
    WindowControls controls;
    bool hidden = false;
    bool key_passed = false;  // whether the last key went to the game
    gobix::nombre score_told = 0;
    std::string text;  // the last text handed to the page
};

// A game the player steers tells the page each score it reaches (its record on this device);
// a replay's never does.
void tell_score(Run& r) {
    if (r.game->steered() && r.game->jeu().score > r.score_told) {
        r.score_told = r.game->jeu().score;
        page_score(static_cast<double>(r.score_told));
    }
}

// A fresh game window: playing, nothing asked, no score told yet.
void open_game(Run& r, std::unique_ptr<GameScreen> game) {
    r.game = std::move(game);
    r.controls.reset();
    r.score_told = 0;
}

Run& run() {
    static Run instance;
    return instance;
}

// Bytes read in place as a stream, every byte a character, NUL too.
class BytesBuffer : public std::streambuf {
  public:
    BytesBuffer(const char* bytes, std::size_t size) {
        char* begin = const_cast<char*>(bytes);  // only ever read
        setg(begin, begin, begin + size);
    }
};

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

}  // namespace

extern "C" {

// A sound file the page has loaded: how long a wait for it holds the game, and whether it may
// be played at all, by the desktop's checks; "" or what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* gobix_learn_sound(const char* name, const unsigned char* bytes,
                                                   int size) {
    Run& r = run();
    const std::vector<std::uint8_t> file(bytes, bytes + std::max(size, 0));
    r.lengths.learn(name, file);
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

// The bound of a replay script's length, the runner's: the page reads one byte more at most, so
// that the script reader refuses a longer one with the runner's own reason.
EMSCRIPTEN_KEEPALIVE double gobix_longest_script() {
    return static_cast<double>(gobix::playback::kLongestScript);
}

// Plays the replay script of `size` bytes at `bytes` (on the heap, where the page put it: a
// script of many megabytes would not fit on the stack) instead of the player; returns "" or why
// the script is refused, in the runner's words.
EMSCRIPTEN_KEEPALIVE const char* gobix_replay(const char* bytes, int size, int flat_out,
                                              double now) {
    Run& r = run();
    BytesBuffer buffer(bytes, static_cast<std::size_t>(std::max(size, 0)));
    std::istream in(&buffer);
    try {
        gobix::playback::Script parsed = gobix::playback::parse_script(in);
        r.title.reset();
        page_show_screen(1);
        open_game(r,
                  std::make_unique<GameScreen>(r.lengths, now, std::move(parsed), flat_out != 0));
        r.text.clear();
    } catch (const std::exception& error) {
        r.text = error.what();  // the script reader's reason, with its line number
    }
    return r.text.c_str();
}

EMSCRIPTEN_KEEPALIVE double gobix_wake(double now) {
    return next_wake(now);
}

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

// Paused (1) or playing on (0) without a key: the window lost the focus, the sign was tapped.
EMSCRIPTEN_KEEPALIVE double gobix_pause(double now, int paused) {
    Run& r = run();
    if (r.game) {
        r.controls.set_paused(*r.game, now, paused != 0);
    }
    return next_wake(now);
}

EMSCRIPTEN_KEEPALIVE int gobix_paused() {
    const Run& r = run();
    return r.game && r.game->paused() ? 1 : 0;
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
