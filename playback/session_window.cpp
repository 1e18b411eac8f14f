/*
 * Passes the game's timer, sound and close calls to the session, if one is attached, and to the
 * front end's hooks in a fixed order.
 */
#include "playback/session_window.h"

#include "playback/session.h"

namespace gobix::playback {

void SessionWindow::set_interval(Timer timer, int ms) {
    intervals_[static_cast<int>(timer)] = ms;
    interval_stored(timer, ms);
    if (session_ != nullptr) {
        session_->interval_set(timer, ms);
    }
}

int SessionWindow::send_command(const std::string& text) {
    const int result = sound_command(text);
    if (session_ != nullptr) {
        session_->sound_sent(text);
    }
    // Called with or without a session.
    sound_held(text);
    return result;
}

void SessionWindow::close_and_end() {
    if (session_ != nullptr) {
        session_->close();
    }
    closed_by_game();
}

}  // namespace gobix::playback
