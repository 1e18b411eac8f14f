// The game window of the page: the rules' WindowPort over a canvas, two score boxes, "KC" and
// five timers on the same virtual clock as the headless runner, which the page moves on to real
// time each time the browser wakes it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "pictures/artwork.h"
#include "pictures/surface.h"
#include "playback/clock.h"
#include "playback/real_time.h"
#include "playback/script.h"
#include "playback/session.h"
#include "playback/session_window.h"
#include "playback/sound_length.h"
#include "port/window_port.h"

namespace gobix::web {

using playback::Hold;
using playback::RealTime;

class GameScreen : public playback::SessionWindow {
  public:
    // A fresh game window at real time `now`: its load runs a new game and the timers start.
    // With a script, its inputs are the only ones and it ends at the script's end. Its blocking
    // sounds hold the game for `lengths`.
    GameScreen(const playback::SoundLengths& lengths, double now,
               std::optional<playback::Script> script = std::nullopt, bool flat_out = false);

    // A key pressed or "KC" clicked at real time `now`; taken when the game gets there.
    void key(double now, int code, int shift);
    void click_about(double now);

    // Runs every input and timer due by real time `now`, in the headless runner's order, and
    // shows what was painted. Returns the real time of the next one due, or a negative number
    // when nothing more is due (the window closed, or the script played).
    double wake(double now);

    // The credits box closed, or the tab hidden and shown again.
    void box_closed(double now);
    void set_hidden(double now, bool hidden);
    // Paused by the player: the game stands still until they play on.
    void set_paused(double now, bool paused);
    bool paused() const { return paused_.on(); }
    // Whether the player steers this game (a replay script steers the others).
    bool steered() const { return !replay_; }

    // A demo watched `rate` times as fast as real time, or from now on as fast as it goes.
    void set_rate(double now, double rate) { time_.set_rate(now, rate); }
    void run_flat_out() { time_.run_flat_out(); }

    // The game the player has played so far, as a script that replays it to the state it is in
    // now (see Session::played); none for a replay, while the credits box interrupts a handler's
    // run, or once the game holds more inputs than a link can.
    std::optional<playback::Script> played() const;
    // The score reached so far: during a game over's tune, the finished game's.
    nombre score_reached() const { return session_.score_at(reached_); }

    bool closed() const { return session_.closed(); }
    bool finished() const { return finished_; }
    // The game's state as `gobix-replay --state` prints it, without the line's end.
    std::string state_line() const;
    playback::Millis virtual_now() const { return session_.clock().now(); }
    const Jeu& jeu() const { return session_.jeu(); }

    void paint_picture(Picture p, int x, int y) override;
    void set_text(TextBox box, const std::string& text) override;
    void enable(TextBox box) override;
    void beep() override;
    std::string current_directory() const override;
    int message_box(const std::string& text, int code, const std::string& title,
                    const std::string& help_file, int help_topic) override;

  private:
    int sound_command(const std::string& text) override;
    void sound_held(const std::string& text) override;
    void run_until(playback::Millis target);
    playback::SessionHooks::Next after_handler();
    void show_board();
    // A blocking sound holds the game: what the handler does after it reaches the page only
    // when real time gets to the sound's end, as on a desktop whose thread the sound held.
    bool holding() const { return session_.clock().now() > reached_; }
    void to_page(std::function<void()> call);
    void release_held();

    RealTime time_;
    bool game_over_sent_ = false;  // the tune of a lost game is holding the clock
    double wake_now_ = 0;          // the real time of the wake running the handlers
    double slice_started_ = 0;     // flat out: when this slice of handlers started
    int slice_handlers_ = 0;
    playback::Millis reached_ = 0;  // the virtual time that real time has got to
    struct Held {
        playback::Millis at;
        std::function<void()> call;
    };
    std::deque<Held> held_;
    bool replay_ = false;  // a script plays instead of the player
    pictures::Image surface_ = pictures::blank_surface();
    std::vector<std::uint8_t> rgba_;
    // The part of the surface painted since it was last shown: left, top, right, bottom.
    int dirty_[4] = {kSurfaceWidth, kSurfaceHeight, 0, 0};
    Hold box_open_;
    Hold hidden_;
    Hold paused_;
    bool finished_ = false;
    playback::Session session_;
};

}  // namespace gobix::web
