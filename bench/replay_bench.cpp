// One simulated hour of random play through gobix-replay's runner, as the program runs it with
// --only none: painted onto the board's surface, and not painted at all.
#include <benchmark/benchmark.h>

#include "sim/replay/random_input.h"
#include "sim/replay/replay.h"
#include "sim/replay/surface.h"

namespace {

using namespace gobix::replay;
namespace playback = gobix::playback;

constexpr playback::Millis kOneHour = 3600000;

void play_one_hour(benchmark::State& state, bool painted) {
    const playback::Script script = random_script(1, kOneHour);
    for (auto _ : state) {
        Surface surface;
        Settings settings;
        settings.shown = EventKinds::none();
        if (painted) {
            settings.paint = [&surface](gobix::Picture p, int x, int y) { surface.paint(p, x, y); };
        }
        playback::JsonLines out([](std::string_view) {});
        Replay game(script, std::move(settings), out);
        benchmark::DoNotOptimize(game.run());
        benchmark::DoNotOptimize(surface.image().argb.data());
    }
    state.counters["simulated_s_per_s"] = benchmark::Counter(
        static_cast<double>(kOneHour) / 1000.0 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

void BM_OneHourPainted(benchmark::State& state) {
    play_one_hour(state, true);
}
void BM_OneHourUnpainted(benchmark::State& state) {
    play_one_hour(state, false);
}

BENCHMARK(BM_OneHourPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneHourUnpainted)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
