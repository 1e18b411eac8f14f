// A game on a recording window, with helpers to read what it recorded.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/level.h"
#include "sim/recording_window.h"

namespace gobix::testing {

struct Paint {
    Picture pic;
    int x, y;
    bool operator==(const Paint&) const = default;
};

struct Partie {
    Partie() { fenetre.directory = "/home/joueur/gobix"; }

    // The game window's load, with what it recorded forgotten.
    Partie& charger() {
        Form_Load(jeu);
        oublier();
        return *this;
    }
    void oublier() { fenetre.events.clear(); }

    std::vector<Paint> paints() const {
        std::vector<Paint> out;
        for (const Recorded& e : fenetre.events) {
            if (e.kind == Recorded::Kind::paint) {
                out.push_back({e.pic, e.x, e.y});
            }
        }
        return out;
    }
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const Recorded& e : fenetre.events) {
            if (e.kind == Recorded::Kind::send) {
                out.push_back(e.text);
            } else if (e.kind == Recorded::Kind::beep) {
                out.emplace_back("<beep>");
            }
        }
        return out;
    }
    int count(Recorded::Kind kind) const {
        int n = 0;
        for (const Recorded& e : fenetre.events) {
            n += e.kind == kind;
        }
        return n;
    }

    RecordingWindow fenetre;
    Jeu jeu{fenetre};
};

// A (column, row) or (x, y) pair of the game's numbers.
inline std::pair<nombre, nombre> xy(nombre a, nombre b) {
    return {a, b};
}

inline Paint cell(Picture p, int c, int r) {
    return {p, c * kTile, r * kTile};
}

}  // namespace gobix::testing
