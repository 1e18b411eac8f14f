#include "web/game_screen.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <variant>

#include "game/sounds.h"
#include "playback/json_lines.h"
#include "playback/state_dump.h"
#include "sound_files/command.h"
#include "web/page_calls.h"

namespace gobix::web {

namespace {

using playback::kNever;
using playback::Millis;
using playback::SessionHooks;

// Flat out, the page still shows its board and answers the browser this often.
constexpr double kSliceMilliseconds = 25;

int box_number(TextBox box) {
    return box == TextBox::Text1 ? 1 : 3;
}

}  // namespace

GameScreen::GameScreen(const playback::SoundLengths& lengths, double now,
                       std::optional<playback::Script> script, bool flat_out)
    : rgba_(pictures::rgba_bytes(surface_)),
      session_(*this, lengths, {.after_handler = [this] { return after_handler(); }}) {
    time_.start(now);
    wake_now_ = now;
    if (flat_out) {
        time_.run_flat_out();
    }
    if (script) {
        replay_ = true;
        session_.play(*script);
    } else {
        session_.record();  // for the game's link
    }
    attach(session_);
    dirty_[0] = 0;
    dirty_[1] = 0;
    dirty_[2] = kSurfaceWidth;
    dirty_[3] = kSurfaceHeight;
    session_.load();
    show_board();
}

void GameScreen::key(double now, int code, int shift) {
    time_.see(now);
    if (replay_ || closed()) {
        return;  // a replay plays its script's keys only
    }
    session_.add_input({time_.at(now), playback::Input::Kind::key, code, shift});
}

void GameScreen::click_about(double now) {
    time_.see(now);
    if (replay_ || closed() || box_open_.on()) {
        return;
    }
    session_.add_input({time_.at(now), playback::Input::Kind::click, 0});
}

double GameScreen::wake(double now) {
    time_.see(now);
    if (!closed() && !finished_ && !box_open_.on()) {
        wake_now_ = now;
        reached_ = time_.at(now);
        release_held();
        run_until(reached_);
    }
    if (!holding()) {
        show_board();
    }
    if (closed() || finished_) {
        return -1;
    }
    if (box_open_.on() || time_.held()) {
        return -1;  // what ends the hold wakes the page
    }
    if (time_.flat_out()) {
        return now;
    }
    const Millis due = session_.next_due();
    if (due == kNever) {
        return -1;
    }
    time_.expect(time_.real_at(due));
    return time_.real_at(due);
}

// The session's loop, stopped where real time has got to.
void GameScreen::run_until(Millis target) {
    slice_started_ = emscripten_get_now();
    slice_handlers_ = 0;
    if (session_.step(target) == playback::Stopped::ended) {
        finished_ = true;
    }
    if (closed() && replay_) {
        finished_ = true;
    }
}

// The open credits box stands the game still; flat out, the page still shows its board and
// answers the browser every slice.
SessionHooks::Next GameScreen::after_handler() {
    if (box_open_.on()) {
        return SessionHooks::Next::pause;
    }
    if (time_.flat_out() && ++slice_handlers_ % 256 == 0 &&
        emscripten_get_now() - slice_started_ > kSliceMilliseconds) {
        return SessionHooks::Next::pause;
    }
    return SessionHooks::Next::go_on;
}

void GameScreen::to_page(std::function<void()> call) {
    if (holding()) {
        held_.push_back({session_.clock().now(), std::move(call)});
    } else {
        call();
    }
}

void GameScreen::release_held() {
    while (!held_.empty() && held_.front().at <= reached_) {
        const std::function<void()> call = std::move(held_.front().call);
        held_.pop_front();
        call();
    }
}

void GameScreen::box_closed(double now) {
    time_.see(now);
    box_open_.set(time_, now, false);
}

void GameScreen::set_hidden(double now, bool hidden) {
    time_.see(now);
    hidden_.set(time_, now, hidden);
}

void GameScreen::set_paused(double now, bool paused) {
    paused_.set(time_, now, paused);
}

std::optional<playback::Script> GameScreen::played() const {
    if (replay_ || box_open_.on()) {
        return std::nullopt;
    }
    return session_.played(reached_);
}

std::string GameScreen::state_line() const {
    std::string text;
    {
        playback::JsonLines out([&text](std::string_view piece) { text += piece; });
        playback::write_state(out, session_.clock().now(), session_.jeu());
        out.flush();
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

void GameScreen::paint_picture(Picture p, int x, int y) {
    pictures::paint_tile(surface_, pictures::tile(p), x, y);
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + kTile, kSurfaceWidth);
    const int bottom = std::min(y + kTile, kSurfaceHeight);
    if (left >= right || top >= bottom) {
        return;
    }
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            const std::uint32_t argb = surface_.pixel(column, row);
            std::uint8_t* to = &rgba_[(static_cast<std::size_t>(row) * kSurfaceWidth + column) * 4];
            to[0] = static_cast<std::uint8_t>(argb >> 16);
            to[1] = static_cast<std::uint8_t>(argb >> 8);
            to[2] = static_cast<std::uint8_t>(argb);
            to[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    dirty_[0] = std::min(dirty_[0], left);
    dirty_[1] = std::min(dirty_[1], top);
    dirty_[2] = std::max(dirty_[2], right);
    dirty_[3] = std::max(dirty_[3], bottom);
}

void GameScreen::show_board() {
    if (dirty_[0] >= dirty_[2] || dirty_[1] >= dirty_[3]) {
        return;
    }
    page_show_board(rgba_.data(), dirty_[0], dirty_[1], dirty_[2] - dirty_[0],
                    dirty_[3] - dirty_[1]);
    dirty_[0] = kSurfaceWidth;
    dirty_[1] = kSurfaceHeight;
    dirty_[2] = 0;
    dirty_[3] = 0;
}

void GameScreen::set_text(TextBox box, const std::string& text) {
    to_page([number = box_number(box), text] { page_set_text(number, text.c_str()); });
}

void GameScreen::enable(TextBox box) {
    to_page([number = box_number(box)] { page_enable(number); });
}

int GameScreen::sound_command(const std::string& text) {
    const ParsedCommand parsed = parse_command(text);
    const auto* command = std::get_if<SoundCommand>(&parsed);
    if (command == nullptr) {
        page_console(("gobix: sound: " + std::get<CommandError>(parsed).message).c_str());
        return 1;
    }
    // What the board shows now is what the player sees while a blocking sound holds the game.
    if (command->wait && !holding()) {
        show_board();
        time_.fall_behind(wake_now_, session_.clock().now());
    }
    to_page([verb = command->verb == SoundVerb::Play ? 0 : 1, name = command->file_name(),
             wait = command->wait ? 1 : 0] { page_sound(verb, name.c_str(), wait); });
    // The tune that a lost game waits for: the game is over, its score still the final one and
    // the best not yet moved on by it. The page shows them (and offers the link of a game the
    // player played) until the tune has held the clock and the next game starts.
    const Jeu& jeu = session_.jeu();
    game_over_sent_ =
        command->wait && command->file_name() == kHalleluj && session_.clock().running();
    if (game_over_sent_) {
        to_page([score = jeu.score, best = jeu.record, player = !replay_] {
            page_game_over(static_cast<double>(score), static_cast<double>(best), player ? 1 : 0);
        });
    }
    return 0;  // the game reads no answer; the page plays what it could load
}

void GameScreen::sound_held(const std::string& /*text*/) {
    if (game_over_sent_) {
        game_over_sent_ = false;
        to_page([] { page_next_game(); });  // held until the tune's end
    }
}

void GameScreen::beep() {
    to_page([] { page_beep(); });
}

std::string GameScreen::current_directory() const {
    // The page's sounds lie in gobixone/ beside it: its folder is the root of the site.
    return "";
}

int GameScreen::message_box(const std::string& text, int /*code*/, const std::string& title,
                            const std::string& /*help_file*/, int /*help_topic*/) {
    if (replay_) {
        // A replay goes on as the runner does, with no one there to close the box.
        page_console(("gobix: replay: the credits box, " + title).c_str());
        return 1;
    }
    box_open_.set(time_, wake_now_, true);
    to_page([text, title] { page_message_box(text.c_str(), title.c_str()); });
    constexpr int kOk = 1;
    return kOk;
}

}  // namespace gobix::web
