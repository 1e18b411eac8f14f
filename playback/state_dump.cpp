/*
 * Writes one "state" record per call: write_state opens it with begin, chains the fields onto the
 * same JsonLines and closes it with end. The helpers above it supply the parts that repeat, a
 * head's position and glide fields and the grid as strings of digits. The game is only read, the
 * timers' intervals through its window.
 */
#include "playback/state_dump.h"

#include <string>

namespace gobix::playback {

namespace {

// `numero` counts from 0 and the field names from 1, so head 0 is written as "tete1_x", "tete1_y"
// and so on.
void write_head(JsonLines& out, int numero, const Tete& tete) {
    const std::string p = "tete" + std::to_string(numero + 1);
    out.field(p + "_x", tete.x)
        .field(p + "_y", tete.y)
        .field(p + "_x_prec", tete.x_prec)
        .field(p + "_y_prec", tete.y_prec)
        .field(p + "_dx", tete.dx)
        .field(p + "_dy", tete.dy)
        .field(p + "_pas_x", tete.pas_x)
        .field(p + "_pas_y", tete.pas_y)
        .field(p + "_dessous", std::int64_t{tete.dessous});
}

std::array<std::string, kLignes> rows_of(const Grille& grille) {
    std::array<std::string, kLignes> rows;
    for (int r = 1; r <= kLignes; ++r) {
        for (int c = 1; c <= kColonnes; ++c) {
            // The grid counts from 1 and the strings from 0: cell (1, 1) becomes the first
            // character of rows[0]. One character a cell keeps the columns aligned, so a code of 3
            // gives '3' and 12 gives a single '?'.
            const int16 code = grille(r, c);
            // A code outside 0…9 would not fit one digit; it shows as '?' for the checks to name.
            rows[r - 1] += code >= 0 && code <= 9 ? static_cast<char>('0' + code) : '?';
        }
    }
    return rows;
}

}  // namespace

void write_state(JsonLines& out, Millis t, const Jeu& jeu) {
    const auto& tetes = jeu.tetes;
    out.begin(t, "state")
        .field("gobix_x", jeu.gobix_x)
        .field("gobix_y", jeu.gobix_y)
        .field("gobix_x_prec", jeu.gobix_x_prec)
        .field("gobix_y_prec", jeu.gobix_y_prec)
        .field("dir_x", jeu.dir_x)
        .field("dir_y", std::int64_t{jeu.dir_y})
        .flag("gobix_bouge", jeu.gobix_bouge)
        .field("pas_x", jeu.pas_x)
        .field("pas_y", jeu.pas_y);
    for (int i = 0; i < kTetes; ++i) {
        write_head(out, i, tetes[i]);
    }
    // The third head's flag is written inverted: "tete3_arret" is true while that head's `bouge`
    // is false.
    out.flag("tete1_bouge", tetes[0].bouge)
        .flag("tete2_bouge", tetes[1].bouge)
        .flag("tete3_arret", !tetes[2].bouge)
        .field("tete2_mode", tetes[1].mode)
        .field("tete3_mode", tetes[2].mode)
        .field("tete2_cible_x", tetes[1].cible_x)
        .field("tete2_cible_y", tetes[1].cible_y)
        .field("tete3_cible_x", tetes[2].cible_x)
        .field("tete3_cible_y", tetes[2].cible_y);
    for (int i = 0; i < kTetes; ++i) {
        const std::string p = "depart_tete" + std::to_string(i + 1);
        out.field(p + "_x", tetes[i].depart_x).field(p + "_y", tetes[i].depart_y);
    }
    out.field("depart_gobix_x", jeu.depart_gobix_x)
        .field("depart_gobix_y", std::int64_t{jeu.depart_gobix_y})
        .field("score", jeu.score)
        .field("record", jeu.record)
        .field("nb_gommes", jeu.nb_gommes)
        .field("gommes_mangees", std::int64_t{jeu.gommes_mangees})
        .field("vies", jeu.vies)
        .field("valeur_bonus", jeu.valeur_bonus)
        .field("niveau", std::int64_t{jeu.niveau})
        .flag("partie_lancee", jeu.partie_lancee)
        .strings("grille", rows_of(jeu.grille));
    // The enum's values run from 0 in the order of the names, so index 0 is written as "Timer1".
    for (int i = 0; i < kTimerCount; ++i) {
        const Timer timer = static_cast<Timer>(i);
        out.field(name_of(timer), std::int64_t{jeu.fenetre.interval(timer)});
    }
    out.end();
}

}  // namespace gobix::playback
