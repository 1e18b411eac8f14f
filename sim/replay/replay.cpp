/*
 * Runs one game in a session on a virtual clock and writes what happens as JSON Lines. The
 * constructor ties the session's hooks and the window's callbacks to this object; load() must come
 * before play(), which steps the session to its end while those callbacks print each event as it
 * occurs. The same hooks test the rules after a handler and can stop the game. Each way out of
 * play() goes through finish().
 */
#include "sim/replay/replay.h"

#include "playback/state_dump.h"

namespace gobix::replay {

using playback::SessionHooks;

// The session takes its sound lengths from settings_, since the parameter has been moved from by
// then; this relies on settings_ and window_ being declared before session_. The hooks hold this
// object's address, so it must stay where it was built.
Replay::Replay(const playback::Script& script, Settings settings, playback::JsonLines& out,
               std::unique_ptr<InputSource> player)
    : settings_(std::move(settings)),
      out_(out),
      session_(window_, settings_.lengths,
               {.input = [this](const playback::Input& input) { print_input(input); },
                .tick = [this](Timer timer) { print_tick(timer); },
                .after_handler = [this] { return after_handler(); }}),
      end_(script.end) {
    session_.play(script);
    if (settings_.record) {
        session_.record();
    }
    session_.add_player(std::move(player));
    window_.recording = false;
    window_.directory = settings_.directory;
    if (settings_.shown.shows_window_calls()) {
        window_.on_event = [this](const Recorded& event) { print(event); };
    }
    window_.on_paint = settings_.paint;
    window_.attach(session_);
}

void Replay::print(const Recorded& e) {
    const EventKind kind = kind_of(e.kind);
    // The callback is set as soon as one window call is to be shown, so each event is still
    // filtered by its own kind.
    if (!settings_.shown.shows(kind)) {
        return;
    }
    out_.begin(session_.clock().now(), name_of(kind));
    // A kind without a case here would still get a line, but with its time and name only, as beep
    // and close do.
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

void Replay::load() {
    loaded_ = session_.load();
}

Outcome Replay::play() {
    // Also true when load() was never called, as loaded_ starts false.
    if (!loaded_) {
        return finish(Outcome::violation);
    }
    switch (session_.step(playback::kNever)) {
        // A stop counts as a broken rule because after_handler() is the only hook here that asks
        // for one.
        case playback::Stopped::stopped:
            return finish(Outcome::violation);
        case playback::Stopped::closed:
            return finish(Outcome::closed);
        default:
            return finish(Outcome::ended);
    }
}

void Replay::print_input(const playback::Input& input) {
    if (input.kind == playback::Input::Kind::key && settings_.shown.shows(EventKind::key)) {
        out_.begin(session_.clock().now(), "key").field("code", input.code).end();
    }
}

void Replay::print_tick(Timer timer) {
    if (settings_.shown.shows(EventKind::tick)) {
        out_.begin(session_.clock().now(), "tick").field("timer", name_of(timer)).end();
    }
}

SessionHooks::Next Replay::after_handler() {
    if (!settings_.check) {
        return SessionHooks::Next::go_on;
    }
    const auto violation = rules_.after_handler(session_.jeu());
    if (violation) {
        // Written whatever kinds --only selects, so the reason for the stop is not filtered out.
        out_.begin(session_.clock().now(), "violation")
            .field("rule", violation->rule)
            .field("detail", violation->detail)
            .end();
    }
    return violation ? SessionHooks::Next::stop : SessionHooks::Next::go_on;
}

// The state comes after every event line, a violation's included, and the flush follows it so that
// the output is passed on before the outcome is returned.
Outcome Replay::finish(Outcome outcome) {
    if (settings_.state) {
        playback::write_state(out_, session_.clock().now(), session_.jeu());
    }
    out_.flush();
    return outcome;
}

}  // namespace gobix::replay
