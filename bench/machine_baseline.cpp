// gobix-machine-baseline [SECONDS]: what this machine gives any program that sleeps to a 100 ms
// period, the yardstick for the game window's timer figures and CPU use. A bare loop sleeps to
// absolute 100 ms deadlines for SECONDS (default 60) and prints, one "name value" pair a line,
// the same interval statistics gobix-window-probe prints for Timer1, and the CPU time one sleep
// and wake-up costs here (which on a virtual machine can dwarf the work done when awake).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/interval_stats.h"

namespace {

constexpr long kPeriodNs = 100'000'000;

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void advance(timespec& t, long ns) {
    t.tv_nsec += ns;
    t.tv_sec += t.tv_nsec / 1'000'000'000;
    t.tv_nsec %= 1'000'000'000;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace gobix::bench;
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: gobix-machine-baseline [SECONDS]\n");
        return 2;
    }
    const int wakeups = seconds * 10;
    std::vector<Clock::time_point> ticks;
    ticks.reserve(wakeups);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const double cpu_before = thread_cpu_seconds();
    for (int i = 0; i < wakeups; ++i) {
        advance(deadline, kPeriodNs);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        ticks.push_back(Clock::now());
    }
    const double cpu = thread_cpu_seconds() - cpu_before;
    const std::vector<double> errors = interval_errors_ms(ticks, 100.0);
    std::printf("sleep_intervals %zu\n", errors.size());
    std::printf("sleep_median_error_ms %.3f\n", percentile(errors, 0.5));
    std::printf("sleep_p99_error_ms %.3f\n", percentile(errors, 0.99));
    std::printf("sleep_max_error_ms %.3f\n", errors.back());
    std::printf("cpu_us_per_wakeup %.1f\n", cpu * 1e6 / wakeups);
    return 0;
}
