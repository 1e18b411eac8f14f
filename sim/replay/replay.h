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
    // The folder of the sounds whose length blocking commands wait.
    std::filesystem::path sounds = "gobixone";
    // The current directory that commands are built from; the process's own when empty.
    std::string directory;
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

  private:
    void print(const Recorded& event);
    void print_input(const playback::Input& input);
    void print_tick(Timer timer);
    playback::SessionHooks::Next after_handler();
    Outcome finish(Outcome outcome);

    Settings settings_;
    playback::JsonLines& out_;
    RecordingWindow window_;
    playback::SoundLengths lengths_;
    RuleChecker rules_;
    playback::Session session_;
    bool loaded_ = false;
};

}  // namespace gobix::replay
