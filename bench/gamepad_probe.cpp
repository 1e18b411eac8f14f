// gobix-gamepad-probe [SECONDS]: what watching for gamepads costs and how soon a press arrives.
// It lets the Qt event loop run for SECONDS (default 10) without the gamepad watcher, with it and
// no pad, and with one of SDL's virtual pads attached and left alone, and counts the process's
// wake-ups each time (voluntary context switches of every thread, /proc/self/task/*/status). Then
// it presses the pad's D-pad 200 times at random moments and times each press from the pad's new
// state to the game's handler. Prints "name value" pairs.
#include <SDL.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "shell/gamepad.h"

namespace {

long wakeups() {
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                total += std::strtol(line.c_str() + 24, nullptr, 10);
            }
        }
    }
    return total;
}

int threads() {
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<int>(
        std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

// Wake-ups a second while the event loop runs alone for `ms`.
double wakeups_per_s(int ms) {
    const long before = wakeups();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(ms, qApp, &QCoreApplication::quit);
    QApplication::exec();
    return (wakeups() - before) * 1000.0 / static_cast<double>(clock.elapsed());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ms = (argc > 1 ? std::atoi(argv[1]) : 10) * 1000;

    const double alone = wakeups_per_s(ms);
    const int threads_alone = threads();
    QElapsedTimer clock;
    clock.start();
    qint64 seen_at = -1;
    gobix::Gamepad gamepad([&](gobix::PadPress) { seen_at = clock.nsecsElapsed(); });
    wakeups_per_s(100);  // its first look, at once
    const int threads_watching = threads();
    const double absent = wakeups_per_s(ms);

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    gamepad.poll();
    if (gamepad.pads() != 1) {
        std::fprintf(stderr, "gamepad-probe: the virtual pad was not seen: %s\n", SDL_GetError());
        return 1;
    }
    const double attached = wakeups_per_s(ms);

    // Each press at a random moment, at least one look after the last, so that it falls
    // anywhere within the watcher's period.
    std::mt19937 random(1996);
    std::uniform_int_distribution<int> pause_ms(50, 150);
    std::vector<double> latency_ms;
    bool down = false;
    qint64 set_at = 0;
    QTimer presser;
    presser.setSingleShot(true);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (down && seen_at >= set_at) {
            latency_ms.push_back((seen_at - set_at) / 1e6);
        }
        down = !down;
        set_at = clock.nsecsElapsed();
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, down ? 1 : 0);
        if (latency_ms.size() < 200) {
            presser.start(pause_ms(random));
        } else {
            QCoreApplication::quit();
        }
    });
    presser.start(pause_ms(random));
    QApplication::exec();
    std::sort(latency_ms.begin(), latency_ms.end());
    const auto at = [&](double q) {
        return latency_ms[static_cast<size_t>(q * (latency_ms.size() - 1))];
    };

    std::printf("no_watcher_wakeups_per_s %.2f\n", alone);
    std::printf("pad_absent_wakeups_per_s %.2f\n", absent);
    std::printf("pad_absent_extra_wakeups_per_s %.2f\n", absent - alone);
    std::printf("pad_attached_wakeups_per_s %.1f\n", attached);
    std::printf("pad_poll_ms %d\n", gobix::Gamepad::kPadPoll);
    std::printf("pad_latency_median_ms %.1f\n", at(0.5));
    std::printf("pad_latency_p99_ms %.1f\n", at(0.99));
    std::printf("pad_latency_max_ms %.1f\n", latency_ms.back());
    std::printf("threads_without_watcher %d\nthreads_with_watcher %d\n", threads_alone,
                threads_watching);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    return 0;
}
