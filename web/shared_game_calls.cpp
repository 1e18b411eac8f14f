// The page's calls for games that travel: a replay script played instead of the player, a shared
// game (a link or a file) played as a demo with its controls, and the player's game shared.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <exception>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "playback/link.h"
#include "playback/run_ahead.h"
#include "playback/script.h"
#include "web/page_calls.h"
#include "web/run.h"

using gobix::web::GameScreen;
using gobix::web::next_wake;
using gobix::web::run;
using gobix::web::Run;

namespace {

// Bytes read in place as a stream, every byte a character, NUL too.
class BytesBuffer : public std::streambuf {
  public:
    BytesBuffer(const char* bytes, std::size_t size) {
        char* begin = const_cast<char*>(bytes);  // only ever read
        setg(begin, begin, begin + size);
    }
};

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

}  // extern "C"
