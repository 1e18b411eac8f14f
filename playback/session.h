// One run of the game window on the virtual clock, as the headless runner and the page both play
// it: the game's state, the clock of its five timers, the inputs waiting for their time, and the
// loop that hands the rules, one handler at a time, whichever is due first. A front end is the
// window the rules paint on and adds what it needs through the hooks: a trace, checks of the
// rules, a made-up player, a page's drawing.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "playback/clock.h"
#include "playback/input_source.h"
#include "playback/script.h"
#include "playback/sound_length.h"
#include "sound_files/command.h"

namespace gobix::playback {

// What a front end adds around each handler.
struct SessionHooks {
    // An input about to be handled, the clock at its time.
    std::function<void(const Input&)> input;
    // A timer about to tick, the clock at its deadline.
    std::function<void(Timer)> tick;
    // After every handler, the window's load included: whether to go on.
    enum class Next { go_on, pause, stop };
    std::function<Next()> after_handler;
};

// Why step() returned.
enum class Stopped {
    reached,  // what is due next comes after the time asked for
    ended,    // nothing more is due before the end
    closed,   // the game closed its window
    paused,   // a hook asked to pause; step() goes on from there
    stopped,  // a hook stopped the run (a broken rule)
};

class Session {
  public:
    // The game on `window`, whose blocking sounds hold the clock for the lengths `lengths` gives.
    Session(WindowPort& window, SoundLengths lengths, SessionHooks hooks = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A script's inputs, and its end, after which nothing more starts.
    void play(const Script& script);
    // A made-up player whose presses come on top of the script's.
    void add_player(std::unique_ptr<InputSource> player) { player_ = std::move(player); }
    // An input from a live player, taken at its time or now, whichever is later.
    void add_input(Input input);

    // The window's load at the clock's time, then the timers start. False when a hook stopped.
    bool load();
    // Runs, in order, every input and timer due no later than `until`.
    Stopped step(Millis until);
    // When the next input or timer is due (kNever: nothing is), no earlier than now.
    Millis next_due() const;

    // A sound command the game sent: only a running game waits for its sound, so what the load
    // sends does not hold the clock; one that waits holds it for its file's length.
    void sound_sent(const SoundCommand& command);
    void sound_sent(std::string_view command);
    // The game stored a timer's interval, which restarts the timer.
    void interval_set(Timer timer, int ms) { clock_.restart(timer, ms); }
    // The game closed its window: no handler runs any more.
    void close() { closed_ = true; }
    bool closed() const { return closed_; }

    Jeu& jeu() { return jeu_; }
    const Jeu& jeu() const { return jeu_; }
    const VirtualClock& clock() const { return clock_; }

    // Keeps every input handled from now on, with the time it was handled at, for the game's
    // link; at most kMostSharedInputs of them, past which the game stops being shareable.
    void record() { recording_ = true; }
    // The game played so far as a script that ends at `end`, which replays it to the very state
    // it is in at `end`; none when it was not recorded or holds too many inputs.
    std::optional<Script> played(Millis end) const;

    // The score the game has reached at `end`: while a game over's tune plays, the score the
    // game finished on, which the tune's handler has already cleared. Only a blocking sound takes
    // the clock past the time that real time (or a script's end) has got to.
    nombre score_at(Millis end) const {
        return clock_.now() > end ? score_before_handler_ : jeu_.score;
    }

  private:
    struct Due {
        Millis at;
        bool input;  // an input goes before the timer due first
    };
    Due due() const;
    std::optional<Input> take_input(Millis player_due);
    void run_input(const Input& input);
    void fire(Timer timer);
    SessionHooks::Next after_handler() const;
    void hold_for(const std::optional<std::string>& waited);

    Jeu jeu_;
    SoundLengths lengths_;
    SessionHooks hooks_;
    VirtualClock clock_;
    std::deque<Input> inputs_;
    std::unique_ptr<InputSource> player_;
    Millis end_ = kNever;
    bool closed_ = false;
    nombre score_before_handler_ = 0;
    bool recording_ = false;
    bool played_whole_ = true;
    std::vector<Input> played_;
};

}  // namespace gobix::playback
