// gobix-scores-verify: the CPU one game's proof costs, as the server replays it: for each link
// of LINKS (one a line), the process's CPU time to find its last finished game, best of REPEAT.
// Prints the median and the largest over the links, and how many held a finished game.
#include <time.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "server/finished_game.h"
#include "server/sound_lengths.h"

namespace {

double cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gobix-scores-verify LINKS REPEAT\n";
        return 2;
    }
    const int repeat = std::stoi(argv[2]);
    gobix::playback::SoundLengths lengths = gobix::scores::game_sound_lengths();
    std::ifstream in(argv[1]);
    std::vector<double> costs;
    int finished = 0;
    for (std::string link; std::getline(in, link);) {
        double best = 1e18;
        bool found = false;
        for (int i = 0; i < repeat; ++i) {
            const double start = cpu_ms();
            found = gobix::scores::last_finished_game(link, lengths).has_value();
            best = std::min(best, cpu_ms() - start);
        }
        finished += found ? 1 : 0;
        costs.push_back(best);
    }
    if (costs.empty()) {
        std::cerr << "gobix-scores-verify: no link in " << argv[1] << "\n";
        return 1;
    }
    std::sort(costs.begin(), costs.end());
    std::cout << "verify_10min_cpu_median_ms " << costs[costs.size() / 2]
              << "\nverify_10min_cpu_largest_ms " << costs.back() << "\nverify_games_finished "
              << finished << "/" << costs.size() << "\n";
    return 0;
}
