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

RandomKeys::RandomKeys(std::uint64_t seed, playback::Millis until) : rng_(seed), until_(until) {
    next_ = static_cast<playback::Millis>(rng_() % (kLongestGap + 1));
}

playback::Input RandomKeys::take() {
    const playback::Input input{next_, playback::Input::Kind::key, random_key(rng_)};
    next_ += static_cast<playback::Millis>(rng_() % (kLongestGap + 1));
    return input;
}

std::optional<playback::Input> RandomKeys::look(const Jeu& /*jeu*/, playback::Millis /*now*/) {
    return take();
}

playback::Script random_script(std::uint64_t seed, playback::Millis until) {
    RandomKeys keys(seed, until);
    playback::Script script;
    script.end = until;
    while (keys.next_look() != playback::kNever) {
        script.inputs.push_back(keys.take());
    }
    return script;
}

}  // namespace gobix::replay
