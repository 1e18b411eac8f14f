#include "web/game_screen.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <variant>

#include "game/level.h"
#include "heads/heads.h"
#include "playback/json_lines.h"
#include "playback/sound_length.h"
#include "playback/state_dump.h"
#include "player/player.h"
#include "port/about.h"
#include "sound_files/command.h"
#include "sound_files/sound_check.h"
#include "web/page_calls.h"

namespace gobix::web {

namespace {

using playback::kNever;
using playback::Millis;

constexpr std::array<void (*)(Jeu&), kTimerCount> kTimerHandlers = {
    Timer1_Timer, Timer2_Timer, Timer3_Timer, Timer4_Timer, Timer5_Timer};

// Flat out, the page still shows its board and answers the browser this often.
constexpr double kSliceMilliseconds = 25;

int box_number(TextBox box) {
    return box == TextBox::Text1 ? 1 : 3;
}

// The file part of a command's path: the page serves its sounds from one folder.
std::string file_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void SoundLengths::learn(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // As the runner reads a file: one too large is refused before its checks.
    known_[name] = bytes.size() > kMaxSoundFileBytes ? 0 : check_sound(bytes).waited_milliseconds();
}

Millis SoundLengths::of(const std::string& name) const {
    const auto it = known_.find(name);
    return it == known_.end() ? 0 : it->second;
}

GameScreen::GameScreen(const SoundLengths& lengths, double now,
                       std::optional<playback::Script> script, bool flat_out)
    : lengths_(lengths), rgba_(pictures::rgba_bytes(surface_)) {
    time_.start(now);
    wake_now_ = now;
    if (flat_out) {
        time_.run_flat_out();
    }
    if (script) {
        end_ = script->end;
        for (const playback::Input& input : script->inputs) {
            inputs_.push_back({input});
        }
    }
    dirty_[0] = 0;
    dirty_[1] = 0;
    dirty_[2] = kSurfaceWidth;
    dirty_[3] = kSurfaceHeight;
    Form_Load(jeu_);
    clock_.start(intervals_);
    show_board();
}

void GameScreen::key(double now, int code, int shift) {
    if (end_ || closed_) {
        return;  // a replay plays its script's keys only
    }
    inputs_.push_back(
        {{std::max(time_.at(now), clock_.now()), playback::Input::Kind::key, code}, shift});
}

void GameScreen::click_about(double now) {
    if (end_ || closed_ || box_open_.on()) {
        return;
    }
    inputs_.push_back({{std::max(time_.at(now), clock_.now()), playback::Input::Kind::click, 0}});
}

double GameScreen::wake(double now) {
    if (!closed_ && !finished_ && !box_open_.on()) {
        wake_now_ = now;
        reached_ = time_.at(now);
        release_held();
        run_until(reached_);
    }
    if (!holding()) {
        show_board();
    }
    if (closed_ || finished_) {
        return -1;
    }
    if (box_open_.on() || time_.held()) {
        return -1;  // what ends the hold wakes the page
    }
    if (time_.flat_out()) {
        return now;
    }
    bool input_first = false;
    const Millis due = std::max(due_time(input_first), clock_.now());
    return due == kNever ? -1 : time_.real_at(due);
}

Millis GameScreen::due_time(bool& input_first) const {
    const Millis input_due = inputs_.empty() ? kNever : inputs_.front().input.t;
    input_first = clock_.input_goes_first(input_due);
    return input_first ? input_due : clock_.deadline(clock_.earliest());
}

// The headless runner's loop (sim/replay/replay.cpp), stopped where real time has got to.
void GameScreen::run_until(Millis target) {
    const double started = emscripten_get_now();
    int handlers = 0;
    while (!closed_ && !box_open_.on()) {
        bool input_first = false;
        const Millis due = due_time(input_first);
        if (due == kNever || (end_ && std::max(due, clock_.now()) > *end_)) {
            finished_ = true;
            break;
        }
        if (std::max(due, clock_.now()) > target) {
            break;
        }
        if (input_first) {
            clock_.move_to(due);
            const PendingInput pending = inputs_.front();
            inputs_.pop_front();
            run_input(pending);
        } else {
            fire(clock_.earliest());
        }
        if (time_.flat_out() && ++handlers % 256 == 0 &&
            emscripten_get_now() - started > kSliceMilliseconds) {
            break;
        }
    }
    if (closed_ && end_) {
        finished_ = true;
    }
}

void GameScreen::to_page(std::function<void()> call) {
    if (holding()) {
        held_.push_back({clock_.now(), std::move(call)});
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

void GameScreen::run_input(const PendingInput& pending) {
    const playback::Input& input = pending.input;
    switch (input.kind) {
        case playback::Input::Kind::key:
            Form_KeyDown(jeu_, input.code, pending.shift);
            break;
        case playback::Input::Kind::click:
            Command1_Click(*this);
            break;
    }
}

void GameScreen::fire(Timer timer) {
    clock_.fire(timer, interval(timer));
    kTimerHandlers[static_cast<int>(timer)](jeu_);
}

void GameScreen::box_closed(double now) {
    box_open_.set(time_, now, false);
}

void GameScreen::set_hidden(double now, bool hidden) {
    hidden_.set(time_, now, hidden);
}

void GameScreen::set_paused(double now, bool paused) {
    paused_.set(time_, now, paused);
}

std::string GameScreen::state_line() const {
    std::string text;
    {
        playback::JsonLines out([&text](std::string_view piece) { text += piece; });
        playback::write_state(out, clock_.now(), jeu_);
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

int GameScreen::interval(Timer timer) const {
    return intervals_[static_cast<int>(timer)];
}

void GameScreen::set_interval(Timer timer, int ms) {
    intervals_[static_cast<int>(timer)] = ms;
    clock_.restart(timer, ms);
}

int GameScreen::send_command(const std::string& text) {
    const ParsedCommand parsed = parse_command(text);
    const auto* command = std::get_if<SoundCommand>(&parsed);
    if (command == nullptr) {
        page_console(("gobix: sound: " + std::get<CommandError>(parsed).message).c_str());
        return 1;
    }
    // What the board shows now is what the player sees while a blocking sound holds the game.
    if (command->wait && !holding()) {
        show_board();
        time_.fall_behind(wake_now_, clock_.now());
    }
    to_page([verb = command->verb == SoundVerb::Play ? 0 : 1, name = file_name(command->path),
             wait = command->wait ? 1 : 0] { page_sound(verb, name.c_str(), wait); });
    // As in the runner: only a running game waits, for the length its file's header gives.
    if (clock_.running()) {
        if (const auto waited = playback::waited_file(text)) {
            clock_.wait(lengths_.of(*waited));
        }
    }
    return 0;  // the game reads no answer; the page plays what it could load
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
    if (end_) {
        // A replay goes on as the runner does, with no one there to close the box.
        page_console(("gobix: replay: the credits box, " + title).c_str());
        return 1;
    }
    box_open_.set(time_, wake_now_, true);
    to_page([text, title] { page_message_box(text.c_str(), title.c_str()); });
    constexpr int kOk = 1;
    return kOk;
}

void GameScreen::close_and_end() {
    closed_ = true;
}

}  // namespace gobix::web
