// The game window on a virtual clock: the real handlers, driven by a script's inputs and the
// five timers, with what the game does written as JSON Lines.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/game.h"
#include "playback/clock.h"
#include "playback/input_source.h"
#include "playback/json_lines.h"
#include "playback/script.h"
#include "playback/session.h"
#include "playback/sound_length.h"
#include "sim/recording_window.h"
#include "sim/replay/event_kinds.h"
#include "sim/replay/rules.h"

namespace gobix::replay {

using playback::InputSource;

struct Settings {
    EventKinds shown = EventKinds::all();
    bool check = false;  // test the game's rules after every handler
    bool state = false;  // end with a state event
    // Receives every paint, for a surface; none when nothing is painted.
    std::function<void(Picture, int, int)> paint;
    // How long each blocking sound holds the game: the game's own, unless told otherwise.
    playback::SoundLengths lengths = playback::built_in_sound_lengths();
    // The current directory that commands are built from; the process's own when empty.
    std::string directory;
    // Keep every input handled, the made-up player's too, for played().
    bool record = false;
};

enum class Outcome { ended, closed, violation };

class Replay {
  public:
    // With a made-up player (the bot, random keys), its presses come on top of the script's.
    Replay(const playback::Script& script, Settings settings, playback::JsonLines& out,
           std::unique_ptr<InputSource> player = nullptr);
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // The window's load at time 0, then the timers start.
    void load();
    // Inputs and timers until the end time, the game's close or a broken rule.
    Outcome play();
    Outcome run() {
        load();
        return play();
    }

    Jeu& jeu() { return session_.jeu(); }
    const playback::VirtualClock& clock() const { return session_.clock(); }
    // The score the game had reached at the end (see Session::score_at).
    nombre end_score() const { return session_.score_at(end_); }
    // With Settings::record, the game as it was played, as a script up to the end; none once it
    // held more inputs than a link can.
    std::optional<playback::Script> played() const { return session_.played(end_); }

  private:
    void print(const Recorded& event);
    void print_input(const playback::Input& input);
    void print_tick(Timer timer);
    playback::SessionHooks::Next after_handler();
    Outcome finish(Outcome outcome);

    Settings settings_;
    playback::JsonLines& out_;
    RecordingWindow window_;
    RuleChecker rules_;
    playback::Session session_;
    playback::Millis end_;
    bool loaded_ = false;
};

}  // namespace gobix::replay
