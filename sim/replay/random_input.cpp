#include "sim/replay/random_input.h"

#include <random>

#include "player/player.h"

namespace gobix::replay {

namespace {

// std::mt19937_64's output is fixed by the standard; plain remainders keep the rest portable
// (the distributions of the standard library differ between implementations).
int random_key(std::mt19937_64& rng) {
    const auto pick = rng() % 20;
    if (pick < 17) {
        return kToucheGauche + static_cast<int>(pick % 4);
    }
    if (pick == 17) {
        return kToucheEspace;
    }
    return 'A' + static_cast<int>(rng() % 26);
}

}  // namespace

Script random_script(std::uint64_t seed, Millis until) {
    std::mt19937_64 rng(seed);
    Script script;
    script.end = until;
    for (Millis t = 0;;) {
        t += static_cast<Millis>(rng() % (kLongestGap + 1));
        if (t > until) {
            break;
        }
        script.inputs.push_back({t, Input::Kind::key, random_key(rng)});
    }
    return script;
}

}  // namespace gobix::replay
