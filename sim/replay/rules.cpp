/*
 * Tests one game state against a fixed list of rules and reports the first that is broken, or
 * nothing. check_state runs three groups in order (positions of gobix and the heads, then the
 * grid, then counters and timer intervals) and stops at the first violation, so a later breach
 * stays hidden behind an earlier one. The rule on the record needs a memory between calls, so
 * RuleChecker keeps the last record seen and has to be called in the order the handlers ran.
 */
#include "sim/replay/rules.h"

#include <cstdlib>

#include "heads/heads.h"

namespace gobix::replay {

namespace {

std::string at(nombre x, nombre y) {
    return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Columns and rows count from 1. The range test comes first because the grid is then read at (y,
// x), row before column, the reverse of the order in messages.
std::optional<Violation> check_actor(const Jeu& jeu, const std::string& name, nombre x, nombre y) {
    if (x < 1 || x > kColonnes || y < 1 || y > kLignes) {
        return Violation{"actor outside the grid", name + at(x, y)};
    }
    if (jeu.grille(y, x) == code_mur) {
        return Violation{"actor on a wall", name + at(x, y)};
    }
    return std::nullopt;
}

std::optional<Violation> check_actors(const Jeu& jeu) {
    if (auto v = check_actor(jeu, "gobix", jeu.gobix_x, jeu.gobix_y)) {
        return v;
    }
    for (int i = 0; i < kTetes; ++i) {
        const Tete& t = jeu.tetes[i];
        if (auto v = check_actor(jeu, "tete" + std::to_string(i + 1), t.x, t.y)) {
            return v;
        }
    }
    // Each pair is compared once, as j starts after i. A head on gobix's own cell breaks no rule
    // here.
    for (int i = 0; i < kTetes; ++i) {
        for (int j = i + 1; j < kTetes; ++j) {
            const Tete& a = jeu.tetes[i];
            const Tete& b = jeu.tetes[j];
            if (a.x == b.x && a.y == b.y) {
                return Violation{"two heads on one cell", "tete" + std::to_string(i + 1) +
                                                              " and tete" + std::to_string(j + 1) +
                                                              at(a.x, a.y)};
            }
        }
    }
    return std::nullopt;
}

std::optional<Violation> check_grid(const Jeu& jeu) {
    int gommes = 0;
    for (nombre r = 1; r <= kLignes; ++r) {
        for (nombre c = 1; c <= kColonnes; ++c) {
            const int16 code = jeu.grille(r, c);
            if (code != code_gomme && code != code_mur && code != code_vide && code != code_bonus) {
                return Violation{"grid code", std::to_string(code) + at(c, r)};
            }
            gommes += code == code_gomme;
        }
    }
    // With 10 dots eaten, exactly 79 of the 89 must remain. Bonus cells are legal codes but do not
    // count as dots.
    if (gommes != kGommesDuLabyrinthe - jeu.gommes_mangees) {
        return Violation{"dot count", std::to_string(gommes) + " dots with gommes_mangees " +
                                          std::to_string(jeu.gommes_mangees)};
    }
    return std::nullopt;
}

// Both directions count alike: -4 and 4 pass, -5 and 5 do not.
bool sub_step_ok(nombre pas) {
    return std::abs(pas) <= 4;
}

std::optional<Violation> check_counters(const Jeu& jeu) {
    if (!sub_step_ok(jeu.pas_x) || !sub_step_ok(jeu.pas_y)) {
        return Violation{"sub-step counter", "gobix" + at(jeu.pas_x, jeu.pas_y)};
    }
    for (int i = 0; i < kTetes; ++i) {
        const Tete& t = jeu.tetes[i];
        if (!sub_step_ok(t.pas_x) || !sub_step_ok(t.pas_y)) {
            return Violation{"sub-step counter",
                             "tete" + std::to_string(i + 1) + at(t.pas_x, t.pas_y)};
        }
    }
    if (jeu.vies < 0 || jeu.vies > 3) {
        return Violation{"lives", "vies " + std::to_string(jeu.vies)};
    }
    for (const ProfilTete& profil : kProfilsTetes) {
        const int ms = jeu.fenetre.interval(profil.timer);
        // Both bounds are allowed values: 100 and 250 ms pass, 99 and 251 do not.
        if (ms < kVitesseMaximale || ms > kVitesseMinimale) {
            return Violation{"head interval",
                             std::string(name_of(profil.timer)) + " " + std::to_string(ms) + " ms"};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Violation> check_state(const Jeu& jeu) {
    if (auto v = check_actors(jeu)) {
        return v;
    }
    if (auto v = check_grid(jeu)) {
        return v;
    }
    return check_counters(jeu);
}

std::optional<Violation> RuleChecker::after_handler(const Jeu& jeu) {
    // An unchanged record passes. After a fall record_ keeps the higher value, and the state
    // itself is not checked in that call.
    if (jeu.record < record_) {
        return Violation{"record fell",
                         std::to_string(record_) + " to " + std::to_string(jeu.record)};
    }
    record_ = jeu.record;
    return check_state(jeu);
}

}  // namespace gobix::replay
