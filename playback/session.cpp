/*
 * Runs the game's handlers one at a time, in the order their times come on the virtual clock. load
 * must come first, as it starts the timers; step then takes whatever due finds first, runs it
 * through run_input or fire, and asks the after_handler hook whether to go on. A blocking sound
 * reported through sound_sent holds the clock, so what falls due meanwhile is handled late.
 */
#include "playback/session.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "game/handlers.h"
#include "playback/link.h"

namespace gobix::playback {

Session::Session(WindowPort& window, SoundLengths lengths, SessionHooks hooks)
    : jeu_(window), lengths_(std::move(lengths)), hooks_(std::move(hooks)) {}

void Session::play(const Script& script) {
    // Added behind inputs already waiting, while the end is replaced. Only the front of the queue
    // is looked at, so the times must be in order.
    inputs_.insert(inputs_.end(), script.inputs.begin(), script.inputs.end());
    end_ = script.end;
}

void Session::add_input(Input input) {
    input.t = std::max(input.t, clock_.now());
    inputs_.push_back(input);
}

bool Session::load() {
    // Runs before the intervals are read, so that the timers start with those the load has set.
    Form_Load(jeu_);
    std::array<int, kTimerCount> intervals{};
    for (int i = 0; i < kTimerCount; ++i) {
        intervals[i] = jeu_.fenetre.interval(static_cast<Timer>(i));
    }
    clock_.start(intervals);
    return after_handler() != SessionHooks::Next::stop;
}

// The script's next input or the made-up player's next look, against the timer due first.
Session::Due Session::due() const {
    const Millis player_due = player_ ? player_->next_look() : kNever;
    const Millis input_due = std::min(inputs_.empty() ? kNever : inputs_.front().t, player_due);
    if (clock_.input_goes_first(input_due)) {
        return {input_due, true};
    }
    return {clock_.deadline(clock_.earliest()), false};
}

Millis Session::next_due() const {
    return std::max(due().at, clock_.now());
}

Stopped Session::step(Millis until) {
    while (!closed_) {
        const Due next = due();
        // What fell due while a sound held the clock starts now, not at its own time: due at 900
        // with the clock at 1200, it counts as 1200 against both limits.
        if (next.at == kNever || std::max(next.at, clock_.now()) > end_) {
            return Stopped::ended;
        }
        if (std::max(next.at, clock_.now()) > until) {
            return Stopped::reached;
        }
        // Kept for score_at, which needs the score from before a handler whose sound carried the
        // clock past the end.
        score_before_handler_ = jeu_.score;
        if (next.input) {
            clock_.move_to(next.at);
            const std::optional<Input> input = take_input(player_ ? player_->next_look() : kNever);
            if (!input) {
                continue;  // the player looked and pressed nothing: no handler ran
            }
            run_input(*input);
        } else {
            fire(clock_.earliest());
        }
        switch (after_handler()) {
            case SessionHooks::Next::go_on:
                break;
            case SessionHooks::Next::pause:
                // A handler that closed the window leaves nothing to resume, so closed wins over
                // the pause.
                return closed_ ? Stopped::closed : Stopped::paused;
            case SessionHooks::Next::stop:
                return Stopped::stopped;
        }
    }
    return Stopped::closed;
}

// The script's next input, or else the made-up player's look at the game, which may press
// nothing.
std::optional<Input> Session::take_input(Millis player_due) {
    // At equal times the script's input goes before the player's look. Past this test a player
    // exists, since without one player_due is kNever and any waiting input is taken here.
    if (!inputs_.empty() && inputs_.front().t <= player_due) {
        const Input input = inputs_.front();
        inputs_.pop_front();
        return input;
    }
    return player_->look(jeu_, clock_.now());
}

void Session::run_input(const Input& input) {
    if (recording_ && played_whole_) {
        // Once the limit is passed this stays false, and played gives no script rather than one
        // with inputs missing.
        played_whole_ = played_.size() < kMostSharedInputs;
        if (played_whole_) {
            // Records the clock's time, not the input's own, because an input held up by a sound
            // must replay when it was really handled.
            played_.push_back({clock_.now(), input.kind, input.code});
        }
    }
    if (hooks_.input) {
        hooks_.input(input);
    }
    switch (input.kind) {
        case Input::Kind::key:
            Form_KeyDown(jeu_, input.code, input.shift);
            break;
        case Input::Kind::click:
            Command1_Click(jeu_.fenetre);
            break;
    }
}

void Session::fire(Timer timer) {
    // Moves the clock before the hook and the handler run, so both see the tick's time and an
    // interval the handler stores restarts the timer afterwards.
    clock_.fire(timer, jeu_.fenetre.interval(timer));
    if (hooks_.tick) {
        hooks_.tick(timer);
    }
    on_timer(jeu_, timer);
}

std::optional<Script> Session::played(Millis end) const {
    if (!recording_ || !played_whole_) {
        return std::nullopt;
    }
    return Script{played_, end};
}

SessionHooks::Next Session::after_handler() const {
    return hooks_.after_handler ? hooks_.after_handler() : SessionHooks::Next::go_on;
}

void Session::sound_sent(const SoundCommand& command) {
    hold_for(waited_file(command));
}

void Session::sound_sent(std::string_view command) {
    hold_for(waited_file(command));
}

void Session::hold_for(const std::optional<std::string>& waited) {
    // The clock is not yet running during the load, so sounds sent then hold nothing.
    if (clock_.running() && waited) {
        clock_.wait(lengths_.of(*waited));
    }
}

}  // namespace gobix::playback
