// gobix-midi-callback NAME=FILE...: what a MIDI file costs while the game's player plays it on
// SDL's disk driver, for 3 s. FluidSynth renders the music inside SDL's audio callback, which
// holds the audio lock that every sound call of the windows' thread takes too.
// Prints "name value" pairs for each NAME:
//   NAME_callback_cpu_max_ms, NAME_callback_cpu_mean_ms  the audio thread's CPU time from one
//       mixed buffer to the next (11.6 ms of sound each), the largest and the mean
//   NAME_longest_call_ms  the longest of the player's calls made every millisecond meanwhile
#include <SDL_mixer.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "shell/sound/sound_player.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::atomic<double> worst{0};
double total = 0;  // on the audio thread only
std::atomic<int> buffers{0};
double last = -1;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void after_mixing(void*, Uint8*, int) {
    const double now = thread_cpu_ms();
    if (last >= 0) {
        worst = std::max(worst.load(), now - last);
        total += now - last;
        ++buffers;
    }
    last = now;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    gobix::SoundPlayer& player = gobix::sound_player();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto equals = arg.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "usage: gobix-midi-callback NAME=FILE...\n");
            return 2;
        }
        const std::string name = arg.substr(0, equals);
        const fs::path file = fs::absolute(arg.substr(equals + 1));
        const std::string command = "play " + file.parent_path().parent_path().string() + "\\" +
                                    file.parent_path().filename().string() + "\\" +
                                    file.filename().string();
        player.beep();  // the device opens with the first sound
        // Set while no buffer is being timed: Mix_SetPostMix takes the audio lock.
        worst = 0;
        total = 0;
        buffers = 0;
        last = -1;
        Mix_SetPostMix(after_mixing, nullptr);
        if (player.execute(command) != 0) {
            std::fprintf(stderr, "gobix-midi-callback: %s was not played\n", file.c_str());
            return 1;
        }
        double longest = 0;
        for (const auto end = Clock::now() + 3s; Clock::now() < end;) {
            const auto start = Clock::now();
            player.is_playing(file.string());
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            std::this_thread::sleep_for(1ms);
        }
        player.execute("stop" + command.substr(4));
        Mix_SetPostMix(nullptr, nullptr);
        std::printf("%s_callback_cpu_max_ms %.2f\n", name.c_str(), worst.load());
        std::printf("%s_callback_cpu_mean_ms %.3f\n", name.c_str(),
                    buffers > 0 ? total / buffers : 0.0);
        std::printf("%s_longest_call_ms %.2f\n", name.c_str(), longest);
        std::fflush(stdout);
    }
    return 0;
}
