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
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "game/sounds.h"
#include "pictures/artwork.h"
#include "pictures/image.h"
#include "playback/link.h"
#include "playback/run_ahead.h"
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
    // The game as built waits for its own sounds' lengths, whichever files the page could load:
    // a game played here replays to the same score in the runners.
    const gobix::playback::SoundLengths lengths = gobix::playback::built_in_sound_lengths();
    std::optional<TitleScreen> title;
    std::unique_ptr<GameScreen> game;
    WindowControls controls;
    bool hidden = false;
    bool key_passed = false;  // whether the last key went to the game
    gobix::nombre score_told = 0;
    std::string text;        // the last text handed to the page
    double demo_score = -1;  // the score the demo playing will end on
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

// Why a demo cannot play, as the page words it: "long", "format", "link" (not a link or a damaged
// one) or "file" (a script the reader refuses), a space, and the reader's own reason.
std::string refusal(gobix::playback::LinkFault fault, const std::string& why) {
    using gobix::playback::LinkFault;
    switch (fault) {
        case LinkFault::too_long:
            return "long " + why;
        case LinkFault::unknown_format:
            return "format " + why;
        case LinkFault::not_a_link:
        case LinkFault::damaged:
            break;
    }
    return "link " + why;
}

// A shared game's script: from a link, or from a file that holds a script or a link.
gobix::playback::Script demo_script(const std::string& text, bool from_file) {
    namespace playback = gobix::playback;
    if (text.size() > playback::kLongestLink) {
        throw playback::LinkError(
            playback::LinkFault::too_long,
            "longer than " + std::to_string(playback::kLongestLink) + " bytes");
    }
    // A link is one word; every line of a script has a blank between its time and its input.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    const bool one_word = first != std::string::npos && text.find_first_of(" \t\r\n", first) > last;
    if (!from_file || one_word) {
        return playback::script_of_link(text);
    }
    std::istringstream in(text);
    playback::Script script = playback::parse_script(in, playback::kLongestLink);
    if (!playback::shareable(script)) {
        throw playback::LinkError(playback::LinkFault::too_long,
                                  "the game is longer than a shared game may be");
    }
    return script;
}

}  // namespace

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

// Plays a shared game as a demo, from a fresh start: the `size` bytes at `bytes` (on the heap,
// where the page put them) are a link, or a file's text. Returns "" or why it cannot play.
EMSCRIPTEN_KEEPALIVE const char* gobix_demo(const char* bytes, int size, int from_file,
                                            int flat_out, double now) {
    Run& r = run();
    try {
        const std::string text(bytes, static_cast<std::size_t>(std::max(size, 0)));
        gobix::playback::Script script = demo_script(text, from_file != 0);
        r.demo_score = static_cast<double>(gobix::playback::score_at_end(script, r.lengths));
        r.title.reset();
        page_show_screen(1);
        open_game(r,
                  std::make_unique<GameScreen>(r.lengths, now, std::move(script), flat_out != 0));
        r.game->set_hidden(now, r.hidden);
        r.text.clear();
    } catch (const gobix::playback::LinkError& error) {
        r.text = refusal(error.fault(), error.what());
    } catch (const gobix::playback::ScriptError& error) {
        r.text = std::string("file ") + error.what();
    } catch (const gobix::playback::ScriptUnreadable& error) {
        r.text = std::string("long ") + error.what();
    }
    return r.text.c_str();
}

// The score the demo playing will end on; -1 without one.
EMSCRIPTEN_KEEPALIVE double gobix_demo_score() {
    return run().game ? run().demo_score : -1;
}

// The demo paused (1) or going on (0); watched `rate` times as fast as real time; played to its
// end at once.
EMSCRIPTEN_KEEPALIVE double gobix_demo_pause(double now, int paused) {
    if (GameScreen* game = run().game.get()) {
        game->set_paused(now, paused != 0);
    }
    return next_wake(now);
}

EMSCRIPTEN_KEEPALIVE double gobix_demo_rate(double now, double rate) {
    if (GameScreen* game = run().game.get(); game && rate >= 1 && rate <= 64) {
        game->set_rate(now, rate);
    }
    return next_wake(now);
}

EMSCRIPTEN_KEEPALIVE double gobix_demo_to_end(double now) {
    if (GameScreen* game = run().game.get()) {
        game->run_flat_out();
        game->set_paused(now, false);
    }
    return next_wake(now);
}

// Leaves the game or the demo for the title, as Escape leaves the game window.
EMSCRIPTEN_KEEPALIVE double gobix_leave(double now) {
    Run& r = run();
    r.game.reset();
    page_stop_all();
    return gobix_open_title(now);
}

// The player's game so far, as the text after its link's '#' (what = 0) or as a script file
// (what = 1), taken now; "" when it is not shareable (too long, or no game the player plays).
EMSCRIPTEN_KEEPALIVE const char* gobix_share(double now, int what) {
    Run& r = run();
    r.text.clear();
    if (!r.game) {
        return r.text.c_str();
    }
    next_wake(now);  // everything due by now has run, as the player sees it
    if (!r.game) {
        return r.text.c_str();
    }
    if (const auto played = r.game->played()) {
        try {
            r.text = what == 0 ? gobix::playback::link_fragment(*played)
                               : gobix::playback::script_text(*played);
        } catch (const gobix::playback::LinkError&) {
            r.text.clear();
        }
    }
    return r.text.c_str();
}

// The score the player's game has reached, for the name of its file.
EMSCRIPTEN_KEEPALIVE double gobix_score_reached() {
    const Run& r = run();
    return r.game ? static_cast<double>(r.game->score_reached()) : 0;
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
