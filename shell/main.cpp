// GOBIX: opens the title window; its "GO !" opens the game.
#include <stdlib.h>
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/font_check.h"
#include "shell/form2.h"
#include "shell/gamepad.h"
#include "shell/identity.h"
#include "shell/sound_output.h"
#include "shell/start_watchdog.h"
#include "startup/display_probe.h"
#include "startup/display_settings.h"
#include "startup/pad_settings.h"
#include "startup/session_environment.h"
#include "startup/x_authority.h"
#include "startup/x_shared_memory.h"

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool display_named() {
    return !variable("QT_QPA_PLATFORM").empty() || !variable("DISPLAY").empty() ||
           !variable("WAYLAND_DISPLAY").empty();
}

// Qt goes for Wayland when told to, or when only a Wayland display is named. If that fails (no
// compositor, or no Wayland support in this Qt), the cause is the display that was not reached,
// not the plugins Qt then mentions.
bool wants_wayland() {
    const std::string platform = variable("QT_QPA_PLATFORM");
    return platform.empty() ? variable("DISPLAY").empty() : platform.rfind("wayland", 0) == 0;
}

std::string unreached_wayland_display() {
    if (!wants_wayland() || variable("WAYLAND_DISPLAY").empty()) {
        return {};
    }
    return "could not connect to display " + variable("WAYLAND_DISPLAY");
}

// A display name that is not a path is looked for in the runtime folder; without one the
// Wayland library would say so on standard error itself before Qt gives up.
bool wayland_display_unreachable(bool runtime_folder) {
    const std::string name = variable("WAYLAND_DISPLAY");
    return wants_wayland() && !name.empty() && name[0] != '/' && !runtime_folder;
}

// One line on standard error about a setting: whatever the setting holds, a control character
// in it (a newline in a path, say) is shown as '?'.
void say(std::string line) {
    for (char& c : line) {
        if ((c >= 0 && c < ' ') || c == '\x7f') {
            c = '?';
        }
    }
    std::fprintf(stderr, "gobix: %s\n", line.c_str());
}

QtMessageHandler qt_default_handler = nullptr;

// What Qt says while the application starts, held back until it is known whether a display was
// reached: if not, Qt's several lines about platform plugins become one line naming the cause.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> held_messages;
// Without a runtime folder Qt is pointed below /dev/null, and says twice that it cannot create
// one there: that is the point, and not worth telling.
bool drop_runtime_folder_messages = false;

// A display that cannot be reached makes Qt give up with a fatal message while the application
// starts: say so in one line and end with status 1 rather than dump core.
void on_qt_start_message(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type != QtFatalMsg) {
        if (drop_runtime_folder_messages && message.startsWith(QLatin1String("QStandardPaths: "))) {
            return;
        }
        held_messages.push_back({type, context.category ? context.category : "", message});
        return;
    }
    QString cause = QString::fromStdString(unreached_wayland_display());
    if (cause.isEmpty()) {
        cause = held_messages.empty() ? message.section(QLatin1Char('\n'), 0, 0)
                                      : held_messages[0].text;
    }
    std::fprintf(stderr, "gobix: no display: %s\n", cause.toLocal8Bit().constData());
    std::_Exit(1);
}

// The application started after all: what Qt said meanwhile is told as usual.
void release_held_messages() {
    for (const HeldMessage& held : held_messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
        qt_default_handler(held.type, context, held.text);
    }
    held_messages.clear();
}

}  // namespace

int main(int argc, char* argv[]) {
    gobix::arm_start_watchdog();
    const bool runtime_dir_set = !variable("XDG_RUNTIME_DIR").empty();
    const gobix::SessionEnvironment session = gobix::settle_session_environment();
    for (const std::string& bus : session.silent_buses) {
        say("the session bus at " + bus + " did not answer: going on without it");
    }
    drop_runtime_folder_messages = !session.runtime_folder;
    if (!display_named()) {
        std::fprintf(stderr, "gobix: no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return 1;
    }
    if (wayland_display_unreachable(session.runtime_folder)) {
        std::fprintf(stderr, "gobix: no display: %s (XDG_RUNTIME_DIR %s)\n",
                     unreached_wayland_display().c_str(),
                     runtime_dir_set ? "is not the user's own folder" : "is not set");
        return 1;
    }
    if (const auto problem = gobix::scale_factor_problem(variable("QT_SCALE_FACTOR"))) {
        std::fprintf(stderr, "gobix: QT_SCALE_FACTOR %s\n", problem->c_str());
        return 1;
    }
    // The X libraries would wait on such a file for ever; an X server that lets the user in
    // without a cookie still takes the game.
    if (const auto odd = gobix::unreadable_authority_file(); odd && !variable("DISPLAY").empty()) {
        say("the X authority file " + *odd + " is not a regular file: going on without it");
        ::setenv("XAUTHORITY", "/dev/null", 1);
    }
    const gobix::DisplayProbes displays = gobix::probe_displays();
    if (displays.silent) {
        say("no display: " + *displays.silent);
        return 1;
    }
    const gobix::PadSettings pads = gobix::settle_pad_settings();
    for (const std::string& problem : pads.problems) {
        say(problem);
    }
    // Qt's X backend hands each painted frame to the X server in shared memory, then wakes twice
    // to learn that the server has read it: as often again as the title window's own five ticks
    // a second. The game's frames are small, and sent over the connection they wake nobody; but
    // on a screen too large for a whole window's frame to go in one request, Qt would keep a
    // buffer of the largest request for each window, and shared memory is kept there.
    if (!displays.x_screen || !gobix::frames_in_shared_memory(*displays.x_screen)) {
        ::setenv("QT_XCB_NO_MITSHM", "1", 0);
    }
    qt_default_handler = qInstallMessageHandler(on_qt_start_message);
    // The game takes no options, and Qt takes none either: "-reverse", "-style" or "-platform"
    // given to gobix would change its windows. Qt sees only the program's name.
    static char fallback_name[] = "gobix";
    int qt_argc = 1;
    std::array<char*, 2> qt_argv = {argc > 0 ? argv[0] : fallback_name, nullptr};
    QApplication app(qt_argc, qt_argv.data());
    qInstallMessageHandler(qt_default_handler);
    release_held_messages();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        if (const auto problem =
                gobix::screen_problem(screen->depth(), screen->devicePixelRatio())) {
            std::fprintf(stderr, "gobix: %s\n", problem->c_str());
            return 1;
        }
    }
    if (const auto problem = gobix::font_problem()) {
        say(*problem);
    }
    gobix::identify_application();

    gobix::Form2 title(gobix::speaker());
    title.show();
    gobix::disarm_start_watchdog_when_shown(title);
    const gobix::Gamepad gamepad(gobix::press_in_windows, pads.mappings);
    return app.exec();
}
