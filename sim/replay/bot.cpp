/*
 * Chooses the key a made-up player presses, from the game's state and a seeded generator. Each
 * look first draws a whim, which may give a random key. Otherwise steering_key lays the heads'
 * danger over the grid and searches breadth-first for food, first shunning the cells beside a
 * head, then, if no way is found, only the heads' own cells. The arrow found is dropped when the
 * gobix already goes that way. Whether or not a key comes out, the look sets the time of the next
 * one.
 */
#include "sim/replay/bot.h"

#include <array>
#include <deque>

#include "player/player.h"

namespace gobix::replay {

namespace {

struct Step {
    int dx, dy, key;
};
// The order settles ties between equally short paths, left first, and is also what a whim's pick
// indexes.
constexpr std::array<Step, 4> kSteps = {
    {{-1, 0, kToucheGauche}, {0, -1, kToucheHaut}, {1, 0, kToucheDroite}, {0, 1, kToucheBas}}};

// One in this many looks presses a random arrow or Space instead of steering.
constexpr std::uint64_t kWhimOdds = 40;

// Listed by rising severity: raise() keeps the greater value and the search refuses cells at or
// above `worst`.
enum class Danger { none, near_head, head };

class DangerMap {
  public:
    explicit DangerMap(const Jeu& jeu) {
        for (const Tete& tete : jeu.tetes) {
            for (const Step& s : kSteps) {
                raise(tete.x + s.dx, tete.y + s.dy, Danger::near_head);
            }
        }
        for (const Tete& tete : jeu.tetes) {
            raise(tete.x, tete.y, Danger::head);
            if (tete.bouge) {
                raise(tete.x_prec, tete.y_prec, Danger::head);
            }
        }
    }
    Danger at(nombre x, nombre y) const { return cells_[index(x, y)]; }

  private:
    // Cells count from 1: (1, 1) gives index 0 and (1, 2) gives kColonnes. Nothing is checked
    // here, so callers test the bounds first.
    static std::size_t index(nombre x, nombre y) {
        return static_cast<std::size_t>((y - 1) * kColonnes + (x - 1));
    }
    void raise(nombre x, nombre y, Danger danger) {
        if (x < 1 || x > kColonnes || y < 1 || y > kLignes) {
            return;
        }
        Danger& cell = cells_[index(x, y)];
        if (danger > cell) {
            cell = danger;
        }
    }
    std::array<Danger, static_cast<std::size_t>(kLignes) * kColonnes> cells_{};
};

bool inside(nombre x, nombre y) {
    return x >= 1 && x <= kColonnes && y >= 1 && y <= kLignes;
}

// Breadth-first from the gobix's cell over open cells below `worst`; the key of the first step
// towards the nearest dot or bonus.
std::optional<int> first_step_to_food(const Jeu& jeu, const DangerMap& danger, Danger worst) {
    struct Visit {
        nombre x, y;
        int key;  // of the first step from the start
    };
    std::array<bool, static_cast<std::size_t>(kLignes + 1) * (kColonnes + 1)> seen{};
    auto mark = [&seen](nombre x, nombre y) {
        bool& cell = seen[static_cast<std::size_t>(y * (kColonnes + 1) + x)];
        const bool was = cell;
        cell = true;
        return !was;
    };
    std::deque<Visit> queue;
    mark(jeu.gobix_x, jeu.gobix_y);
    queue.push_back({jeu.gobix_x, jeu.gobix_y, 0});
    while (!queue.empty()) {
        const Visit v = queue.front();
        queue.pop_front();
        for (const Step& s : kSteps) {
            const nombre x = v.x + s.dx;
            const nombre y = v.y + s.dy;
            // The order matters: inside() guards the grid and danger lookups, and mark() comes
            // last because it changes `seen`. A cell is marked when queued, so it never enters the
            // queue twice.
            if (!inside(x, y) || jeu.grille(y, x) == code_mur || danger.at(x, y) >= worst ||
                !mark(x, y)) {
                continue;
            }
            // Key 0 stands for the start cell only; later cells inherit the arrow that began their
            // path.
            const int key = v.key == 0 ? s.key : v.key;
            const int16 code = jeu.grille(y, x);
            if (code == code_gomme || code == code_bonus) {
                return key;
            }
            queue.push_back({x, y, key});
        }
    }
    return std::nullopt;
}

int key_of_direction(const Jeu& jeu) {
    for (const Step& s : kSteps) {
        if (jeu.dir_x == s.dx && jeu.dir_y == s.dy) {
            return s.key;
        }
    }
    return kToucheEspace;
}

}  // namespace

std::optional<int> steering_key(const Jeu& jeu) {
    const DangerMap danger(jeu);
    if (const auto key = first_step_to_food(jeu, danger, Danger::near_head)) {
        return key;
    }
    return first_step_to_food(jeu, danger, Danger::head);
}

std::optional<playback::Input> Bot::look(const Jeu& jeu, playback::Millis now) {
    const std::optional<int> key = choose(jeu);
    // The remainder runs from 0 to 350, so the gap runs from 50 to 400 ms, both included.
    next_look_ = now + kBotShortestGap +
                 static_cast<playback::Millis>(rng_() % (kBotLongestGap - kBotShortestGap + 1));
    if (!key) {
        return std::nullopt;
    }
    return playback::Input{now, playback::Input::Kind::key, *key};
}

// The generator is drawn from the same number of times on every look, whatever the game shows.
std::optional<int> Bot::choose(const Jeu& jeu) {
    const std::uint64_t whim = rng_();
    if (whim % kWhimOdds == 0) {
        // Dividing first matters: whim is a multiple of 40 here, so whim % 5 would always be 0,
        // the left arrow. A whim of 80 gives 2, the right arrow; 160 gives 4, past the arrows,
        // hence Space.
        const auto pick = static_cast<std::size_t>((whim / kWhimOdds) % (kSteps.size() + 1));
        return pick < kSteps.size() ? kSteps[pick].key : kToucheEspace;
    }
    const std::optional<int> key = steering_key(jeu);
    if (key && *key != key_of_direction(jeu)) {
        return key;
    }
    return std::nullopt;
}

}  // namespace gobix::replay
