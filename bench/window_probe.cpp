// gobix-window-probe [SECONDS]: the real game window, shown maximized on the current display and
// played with an arrow key every 300 ms for SECONDS (default 60). Prints, one "name value" pair a
// line, how far Timer1's intervals stray from its 100 ms, and the process's CPU use and peak
// resident memory over the play.
#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/interval_stats.h"
#include "shell/form1.h"
#include "shell/sound_output.h"

namespace {

using gobix::bench::Clock;
using gobix::bench::percentile;

constexpr double kTimer1Ms = 100.0;
constexpr int kKeyEveryMs = 300;

// Sounds cost nothing here and never hold the game up, so the figures are the window's own.
class Silence : public gobix::SoundOutput {
  public:
    int execute(std::string_view) override { return 0; }
    void beep() override {}
};

struct CpuSeconds {
    double user = 0, system = 0;
};

CpuSeconds cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// The peak resident set size (VmHWM) in KiB, or -1 when /proc does not tell.
long peak_rss_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// A key press and its release, sent where a real key would go: the focused control.
void press(gobix::Form1& form, Qt::Key key) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

void wait_until_exposed(gobix::Form1& form) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && Clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: gobix-window-probe [SECONDS]\n");
        return 2;
    }
    QApplication app(argc, argv);
    Silence silence;
    gobix::Form1 form(0, silence);
    form.end_program = [] {};
    form.show();
    wait_until_exposed(form);
    form.activateWindow();

    std::vector<Clock::time_point> ticks;
    ticks.reserve(static_cast<std::size_t>(seconds) * 20);
    QObject::connect(&form, &gobix::Form1::ticked, [&ticks](gobix::Timer timer) {
        if (timer == gobix::Timer::Timer1) {
            ticks.push_back(Clock::now());
        }
    });

    std::mt19937 random(1);
    constexpr std::array<Qt::Key, 4> arrows = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                               Qt::Key_Down};
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    QObject::connect(&keys, &QTimer::timeout,
                     [&] { press(form, arrows[random() % arrows.size()]); });
    keys.start(kKeyEveryMs);
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);

    const CpuSeconds cpu_before = cpu_seconds();
    const auto start = Clock::now();
    app.exec();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const CpuSeconds cpu_after = cpu_seconds();
    const double user = cpu_after.user - cpu_before.user;
    const double system = cpu_after.system - cpu_before.system;

    const std::vector<double> errors = gobix::bench::interval_errors_ms(ticks, kTimer1Ms);
    if (errors.empty()) {
        std::fprintf(stderr, "gobix-window-probe: Timer1 never ticked twice\n");
        return 1;
    }
    std::printf("timer1_intervals %zu\n", errors.size());
    std::printf("timer1_median_error_ms %.3f\n", percentile(errors, 0.5));
    std::printf("timer1_p99_error_ms %.3f\n", percentile(errors, 0.99));
    std::printf("timer1_max_error_ms %.3f\n", errors.back());
    std::printf("wall_s %.2f\n", wall);
    std::printf("cpu_user_s %.3f\n", user);
    std::printf("cpu_system_s %.3f\n", system);
    std::printf("cpu_percent %.3f\n", 100.0 * (user + system) / wall);
    std::printf("peak_rss_mib %.1f\n", peak_rss_kib() / 1024.0);
    return 0;
}
