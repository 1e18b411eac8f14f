// gobix-sound-latency SOUNDS_DIR [RUNS] [FILE]: how soon a sound is heard after its command,
// through the game's own player on SDL's disk driver, both while the audio device is in use
// ("warm") and after a pause long enough for the player to let the device go ("cold"), when it
// reads the file anew. FILE (default bloop.wav, the bonus sound) is one of the sounds in
// SOUNDS_DIR.
//
// The disk driver writes each 512-frame buffer (2048 bytes) to SDL_DISKAUDIOFILE as soon as it
// has been mixed, then sleeps for about one buffer's time before mixing the next, as a sound card
// would take it. The figure is the time from the command to the moment the buffer holding the
// sound's first sample was mixed and handed over. The file is watched every 0.2 ms. SDL writes it
// through stdio, which passes two buffers on at a time, when the third is written: the second of
// a pair was handed over one driver period before it is seen, the first two periods before. The
// period (about 11.2 ms) is measured first.
// Prints "name value" pairs: the median and largest of each kind, in milliseconds.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/sound/sound_player.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uintmax_t kBufferBytes = std::uintmax_t{512} * 4;

std::uintmax_t size_of(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Where the first non-silent sample lies in bytes [from, to) of the file, or `to` if none.
std::uintmax_t first_sound(const fs::path& file, std::uintmax_t from, std::uintmax_t to) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<char> bytes(to - from);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(in.gcount()); i += 2) {
        if (bytes[i] != 0 || bytes[i + 1] != 0) {
            return from + i;
        }
    }
    return to;
}

// The driver's period, from the time the file takes to grow by `pairs` pairs of buffers.
double period_ms(const fs::path& file, int pairs) {
    auto seen = size_of(file);
    Clock::time_point first;
    for (int grown = -1; grown < pairs;) {
        const auto size = size_of(file);
        if (size != seen) {
            seen = size;
            if (++grown == 0) {
                first = Clock::now();
            }
        }
        std::this_thread::sleep_for(100us);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - first).count() / (2 * pairs);
}

double latency_ms(gobix::SoundPlayer& player, const std::string& command, const fs::path& file,
                  double period) {
    std::uintmax_t seen = size_of(file);
    const auto start = Clock::now();
    player.execute(command);
    while (Clock::now() - start < 2s) {
        const auto size = size_of(file);
        const auto now = Clock::now();
        if (size < seen) {
            seen = 0;  // the device was opened again, and the file started over
        }
        if (size > seen) {
            const auto at = first_sound(file, seen, size);
            if (at < size) {
                const auto periods_before_seen =
                    (size - at / kBufferBytes * kBufferBytes) / kBufferBytes;
                return std::chrono::duration<double, std::milli>(now - start).count() -
                       static_cast<double>(periods_before_seen) * period;
            }
            seen = size;
        }
        std::this_thread::sleep_for(200us);
    }
    return 2000.0;
}

void report(const char* name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s_median_ms %.1f\n%s_max_ms %.1f\n", name, ms[ms.size() / 2], name, ms.back());
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gobix-sound-latency SOUNDS_DIR [RUNS] [FILE]\n");
        return 2;
    }
    const fs::path sounds = fs::absolute(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const std::string name = argc > 3 ? argv[3] : "bloop.wav";
    char work_template[] = "/tmp/gobix-latency-XXXXXX";
    const fs::path work = ::mkdtemp(work_template);
    const fs::path file = work / "device.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

    std::vector<double> warm;
    std::vector<double> cold;
    {
        gobix::SoundPlayer player;
        const std::string play = "play " + sounds.string() + "\\" + name + " ";
        player.execute(play);
        const double period = period_ms(file, 20);
        std::printf("disk_driver_period_ms %.2f\n", period);
        const std::string file_named = sounds.string() + "\\" + name;
        const auto until_it_ends = [&] {
            while (player.is_playing(file_named)) {
                std::this_thread::sleep_for(10ms);
            }
        };
        for (int run = 0; run < runs; ++run) {
            until_it_ends();
            std::this_thread::sleep_for(2500ms);  // nothing plays: the device may be let go
            cold.push_back(latency_ms(player, play, file, period));
            until_it_ends();
            std::this_thread::sleep_for(100ms);  // the device still in use
            warm.push_back(latency_ms(player, play, file, period));
        }
    }
    fs::remove_all(work);
    report("sound_latency_cold", cold);
    report("sound_latency_warm", warm);
    return 0;
}
