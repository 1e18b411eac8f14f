// The game window on a virtual clock: the real handlers, driven by a script's inputs and the
// five timers, with what the game does written as JSON Lines.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/game.h"
#include "playback/clock.h"
#include "playback/json_lines.h"
#include "playback/script.h"
#include "playback/sound_length.h"
#include "sim/recording_window.h"
#include "sim/replay/event_kinds.h"
#include "sim/replay/input_source.h"
#include "sim/replay/rules.h"

namespace gobix::replay {

struct Settings {
    EventKinds shown = EventKinds::all();
    bool check = false;  // test the game's rules after every handler
    bool state = false;  // end with a state event
    // Receives every paint, for a surface; none when nothing is painted.
    std::function<void(Picture, int, int)> paint;
    // The folder of the sounds whose length blocking commands wait.
    std::filesystem::path sounds = "gobixone";
    // The current directory that commands are built from; the process's own when empty.
    std::string directory;
    // Keep every input handled, the made-up player's too, for played().
    bool record = false;
};

enum class Outcome { ended, closed, violation };

class Replay {
  public:
    // With a made-up player (the bot, random keys), its presses come on top of the script's.
    Replay(playback::Script script, Settings settings, playback::JsonLines& out,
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

    Jeu& jeu() { return jeu_; }
    // The score the game had reached when it ended: a game over whose tune was still playing at
    // the end counts with the score it finished on, which the tune's handler has already cleared.
    nombre end_score() const { return end_score_; }
    // With Settings::record, the game as it was played, as a script: every input at the time it
    // was handled, and the script's end. None once it held more inputs than a link can.
    std::optional<playback::Script> played() const;
    const playback::VirtualClock& clock() const { return clock_; }

  private:
    void print(const Recorded& event);
    void command_sent(const std::string& text);
    std::optional<playback::Input> take_input(std::size_t& next, playback::Millis player_due);
    void run_input(const playback::Input& input);
    void fire(Timer timer);
    bool after_handler();  // false when a rule broke
    Outcome finish(Outcome outcome);

    playback::Script script_;
    Settings settings_;
    playback::JsonLines& out_;
    RecordingWindow window_;
    Jeu jeu_{window_};
    playback::VirtualClock clock_;
    playback::SoundLengths lengths_;
    RuleChecker rules_;
    std::unique_ptr<InputSource> player_;
    bool loaded_ = false;
    nombre score_before_handler_ = 0;
    std::vector<playback::Input> played_;
    bool played_whole_ = true;
    nombre end_score_ = 0;
};

}  // namespace gobix::replay
