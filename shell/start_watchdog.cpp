/*
 * Bounds the program's start with SIGALRM. One call prepares the message, installs the handler and
 * sets the alarm; a second one cancels the alarm at once, or leaves an event filter on the window
 * that does so at its first exposure. The message and its length are shared with the handler.
 */
#include "shell/start_watchdog.h"

#include <signal.h>
#include <unistd.h>

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdio>

namespace gobix {

namespace {

// Made before the clock starts: the signal's handler may only write it.
std::array<char, 128> timeout_line{};
std::size_t timeout_line_length = 0;

// write and _exit may be called from a signal handler; stdio and exit could deadlock on a lock the
// interrupted code holds.
extern "C" void on_start_timeout(int /*signal*/) {
    (void)!::write(STDERR_FILENO, timeout_line.data(), timeout_line_length);
    ::_exit(1);
}

// The alarm is cancelled first: under the default action, a SIGALRM still to come would end the
// program.
void disarm() {
    ::alarm(0);
    ::signal(SIGALRM, SIG_DFL);
}

// The first exposure of the window: the display server has mapped it and asks for its pixels.
class ShownWatch : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            disarm();
            watched->removeEventFilter(this);
            // Deferred, because this object's own method is still running.
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void arm_start_watchdog(std::chrono::seconds limit) {
    const int length =
        std::snprintf(timeout_line.data(), timeout_line.size(),
                      "gobix: no display: the title window was not shown within %lld s\n",
                      static_cast<long long>(limit.count()));
    timeout_line_length = static_cast<std::size_t>(length);
    struct sigaction action {};
    action.sa_handler = on_start_timeout;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(static_cast<unsigned>(limit.count()));
}

void disarm_start_watchdog_when_shown(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || handle->isExposed()) {
        disarm();
        return;
    }
    handle->installEventFilter(new ShownWatch(handle));
}

}  // namespace gobix
