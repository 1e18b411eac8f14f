#include "sim/replay/replay.h"

#include <algorithm>
#include <array>

#include "game/level.h"
#include "heads/heads.h"
#include "playback/link.h"
#include "playback/state_dump.h"
#include "player/player.h"
#include "port/about.h"

namespace gobix::replay {

namespace {

constexpr std::array<void (*)(Jeu&), kTimerCount> kTimerHandlers = {
    Timer1_Timer, Timer2_Timer, Timer3_Timer, Timer4_Timer, Timer5_Timer};

}  // namespace

Replay::Replay(playback::Script script, Settings settings, playback::JsonLines& out,
               std::unique_ptr<InputSource> player)
    : script_(std::move(script)),
      settings_(std::move(settings)),
      out_(out),
      lengths_(settings_.sounds),
      player_(std::move(player)) {
    window_.recording = false;
    window_.directory = settings_.directory;
    if (settings_.shown.shows_window_calls()) {
        window_.on_event = [this](const Recorded& event) { print(event); };
    }
    window_.on_paint = settings_.paint;
    window_.on_interval = [this](Timer timer, int ms) { clock_.restart(timer, ms); };
    window_.on_command = [this](const std::string& text) { command_sent(text); };
}

void Replay::print(const Recorded& e) {
    const EventKind kind = kind_of(e.kind);
    if (!settings_.shown.shows(kind)) {
        return;
    }
    out_.begin(clock_.now(), name_of(kind));
    switch (e.kind) {
        case Recorded::Kind::paint:
            out_.field("pic", name_of(e.pic)).field("x", e.x).field("y", e.y);
            break;
        case Recorded::Kind::send:
            out_.field("text", e.text);
            break;
        case Recorded::Kind::text:
            out_.field("box", name_of(e.box)).field("text", e.text);
            break;
        case Recorded::Kind::enable:
            out_.field("box", name_of(e.box));
            break;
        case Recorded::Kind::interval:
            out_.field("timer", name_of(e.timer)).field("ms", e.ms);
            break;
        case Recorded::Kind::msgbox:
            out_.field("text", e.text)
                .field("code", e.code)
                .field("title", e.title)
                .field("help", e.help)
                .field("topic", e.topic);
            break;
        case Recorded::Kind::beep:
        case Recorded::Kind::close:
            break;
    }
    out_.end();
}

// What the load does is stamped 0: only a running game waits for its sounds.
void Replay::command_sent(const std::string& text) {
    if (!clock_.running()) {
        return;
    }
    if (const auto file = playback::waited_file(text)) {
        clock_.wait(lengths_.of(*file));
    }
}

void Replay::load() {
    Form_Load(jeu_);
    std::array<int, kTimerCount> intervals{};
    for (int i = 0; i < kTimerCount; ++i) {
        intervals[i] = window_.interval(static_cast<Timer>(i));
    }
    clock_.start(intervals);
    loaded_ = after_handler();
}

Outcome Replay::play() {
    if (!loaded_) {
        return finish(Outcome::violation);
    }
    const std::vector<playback::Input>& inputs = script_.inputs;
    std::size_t next = 0;
    while (!window_.closed) {
        const Timer timer = clock_.earliest();
        const playback::Millis timer_due = clock_.deadline(timer);
        const playback::Millis player_due = player_ ? player_->next_look() : playback::kNever;
        const playback::Millis input_due =
            std::min(next < inputs.size() ? inputs[next].t : playback::kNever, player_due);
        const bool input_first = clock_.input_goes_first(input_due);
        const playback::Millis due = input_first ? input_due : timer_due;
        if (due == playback::kNever || std::max(due, clock_.now()) > script_.end) {
            break;
        }
        score_before_handler_ = jeu_.score;
        if (input_first) {
            clock_.move_to(input_due);
            const std::optional<playback::Input> input = take_input(next, player_due);
            if (!input) {
                continue;  // the player looked and pressed nothing: no handler ran
            }
            run_input(*input);
        } else {
            fire(timer);
        }
        if (!after_handler()) {
            return finish(Outcome::violation);
        }
    }
    return finish(window_.closed ? Outcome::closed : Outcome::ended);
}

// The script's next input, or else the made-up player's look at the game, which may press
// nothing.
std::optional<playback::Input> Replay::take_input(std::size_t& next, playback::Millis player_due) {
    const std::vector<playback::Input>& inputs = script_.inputs;
    if (next < inputs.size() && inputs[next].t <= player_due) {
        return inputs[next++];
    }
    return player_->look(jeu_, clock_.now());
}

void Replay::run_input(const playback::Input& input) {
    if (settings_.record && played_whole_) {
        played_whole_ = played_.size() < playback::kMostSharedInputs;
        if (played_whole_) {
            played_.push_back({clock_.now(), input.kind, input.code});
        }
    }
    switch (input.kind) {
        case playback::Input::Kind::key:
            if (settings_.shown.shows(EventKind::key)) {
                out_.begin(clock_.now(), "key").field("code", input.code).end();
            }
            Form_KeyDown(jeu_, input.code, 0);
            break;
        case playback::Input::Kind::click:
            Command1_Click(window_);
            break;
    }
}

void Replay::fire(Timer timer) {
    clock_.fire(timer, window_.interval(timer));
    if (settings_.shown.shows(EventKind::tick)) {
        out_.begin(clock_.now(), "tick").field("timer", name_of(timer)).end();
    }
    kTimerHandlers[static_cast<int>(timer)](jeu_);
}

bool Replay::after_handler() {
    if (!settings_.check) {
        return true;
    }
    const auto violation = rules_.after_handler(jeu_);
    if (violation) {
        out_.begin(clock_.now(), "violation")
            .field("rule", violation->rule)
            .field("detail", violation->detail)
            .end();
    }
    return !violation;
}

std::optional<playback::Script> Replay::played() const {
    if (!settings_.record || !played_whole_) {
        return std::nullopt;
    }
    return playback::Script{played_, script_.end};
}

Outcome Replay::finish(Outcome outcome) {
    // Only a blocking sound takes the clock past the end: the end came while it played.
    end_score_ = clock_.now() > script_.end ? score_before_handler_ : jeu_.score;
    if (settings_.state) {
        playback::write_state(out_, clock_.now(), jeu_);
    }
    out_.flush();
    return outcome;
}

}  // namespace gobix::replay
