#include "web/title_screen.h"

#include <string>
#include <variant>

#include "game/sounds.h"
#include "sound_files/command.h"
#include "web/page_calls.h"

namespace gobix::web {

namespace {

// The title window's command for its music, through the same parser as the game's commands.
void send_title_music(const char* verb) {
    const std::string text = title_music_command(verb, "");
    const ParsedCommand parsed = parse_command(text);
    if (const auto* command = std::get_if<SoundCommand>(&parsed)) {
        const std::string name = command->file_name();
        page_sound(command->verb == SoundVerb::Play ? 0 : 1, name.c_str(), 0);
    }
}

}  // namespace

TitleScreen::TitleScreen(double now) {
    time_.start(now);
    page_move_face(face_.x(), face_.y());
    send_title_music("play ");
}

double TitleScreen::wake(double now) {
    if (!running_ || hidden_.on()) {
        return -1;
    }
    const playback::Millis reached = time_.at(now);
    if (next_ <= reached) {
        Timer1_Timer();
        next_ += kInterval;
        // A browser that woke the page late gets one step, not a burst, as a late timer does.
        if (next_ <= reached) {
            next_ = reached + kInterval;
        }
    }
    return time_.real_at(next_);
}

void TitleScreen::Timer1_Timer() {
    face_.Timer1_Timer();
    page_move_face(face_.x(), face_.y());
}

void TitleScreen::go() {
    send_title_music("stop ");
    running_ = false;
}

void TitleScreen::set_hidden(double now, bool hidden) {
    hidden_.set(time_, now, hidden);
}

}  // namespace gobix::web
