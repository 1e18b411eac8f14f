/*
 * Turns the game's window calls into Recorded events, which pass through one function to a hook
 * and, if wanted, into a list. Text, enabled and closed states are stored before their event is
 * recorded, so a hook finds them up to date. Nothing is shown or played, and sound commands and
 * message boxes are answered at once.
 */
#include "sim/recording_window.h"

#include <filesystem>
#include <system_error>

namespace gobix {

// The hook runs before the move, which may empty the event's strings.
void RecordingWindow::record(Recorded event) {
    if (on_event) {
        on_event(event);
    }
    if (recording) {
        events.push_back(std::move(event));
    }
}

void RecordingWindow::paint_picture(Picture p, int x, int y) {
    if (on_paint) {
        on_paint(p, x, y);
    }
    record({.kind = Recorded::Kind::paint, .pic = p, .x = x, .y = y});
}

void RecordingWindow::set_text(TextBox box, const std::string& text) {
    box_text[static_cast<int>(box)] = text;
    record({.kind = Recorded::Kind::text, .text = text, .box = box});
}

void RecordingWindow::enable(TextBox box) {
    box_enabled[static_cast<int>(box)] = true;
    record({.kind = Recorded::Kind::enable, .box = box});
}

void RecordingWindow::interval_stored(Timer timer, int ms) {
    record({.kind = Recorded::Kind::interval, .timer = timer, .ms = ms});
}

int RecordingWindow::sound_command(const std::string& text) {
    record({.kind = Recorded::Kind::send, .text = text});
    return 0;
}

void RecordingWindow::beep() {
    record({.kind = Recorded::Kind::beep});
}

std::string RecordingWindow::current_directory() const {
    if (!directory.empty()) {
        return directory;
    }
    // With the error code, a directory that cannot be told gives an empty string instead of an
    // exception.
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

int RecordingWindow::message_box(const std::string& text, int code, const std::string& title,
                                 const std::string& help_file, int help_topic) {
    record({.kind = Recorded::Kind::msgbox,
            .text = text,
            .code = code,
            .title = title,
            .help = help_file,
            .topic = help_topic});
    // Every box counts as answered with this value, whatever buttons `code` asks for.
    constexpr int kOk = 1;
    return kOk;
}

void RecordingWindow::closed_by_game() {
    closed = true;
    record({.kind = Recorded::Kind::close});
}

}  // namespace gobix
