// The game's state: the maze grid, its cell codes, the built-in layout and every variable of the
// game window that the player's, the heads' and the level routines read and write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "port/window_port.h"

namespace gobix {

// A whole number with no 16-bit limit.
using nombre = std::int64_t;
using int16 = std::int16_t;

inline constexpr int kLignes = 13;
inline constexpr int kColonnes = 15;

// Cell codes. 4, 6, 7 and 8 mark start cells in the layout only: level setup stores 3 there.
inline constexpr int16 code_gomme = 0;
inline constexpr int16 code_mur = 1;
inline constexpr int16 code_vide = 3;
inline constexpr int16 code_depart_gobix = 4;
inline constexpr int16 code_depart_tete2 = 6;
inline constexpr int16 code_depart_tete1 = 7;
inline constexpr int16 code_depart_tete3 = 8;
inline constexpr int16 code_bonus = 9;

// The one maze of the game, a string of digits per row from the top.
inline constexpr std::array<std::string_view, kLignes> lignes = {
    "111111111111111",  //
    "100000004000001",  //
    "101111101111101",  //
    "101000000000101",  //
    "101000000000101",  //
    "101001333100101",  //
    "100001333100001",  //
    "101001786100101",  //
    "101001111100101",  //
    "101000090000101",  //
    "101111101111101",  //
    "100000000000001",  //
    "111111111111111",  //
};

// The maze cells, indexed (row, column), both counted from 1.
class Grille {
  public:
    int16& operator()(nombre ligne, nombre colonne) { return cells_[index(ligne, colonne)]; }
    int16 operator()(nombre ligne, nombre colonne) const { return cells_[index(ligne, colonne)]; }

  private:
    static std::size_t index(nombre ligne, nombre colonne) {
        if (ligne < 1 || ligne > kLignes || colonne < 1 || colonne > kColonnes) {
            throw std::out_of_range("cell outside the maze");
        }
        return static_cast<std::size_t>((ligne - 1) * kColonnes + (colonne - 1));
    }
    std::array<int16, static_cast<std::size_t>(kLignes) * kColonnes> cells_{};
};

// One head's variables; the game's tete1_…, tete2_… and tete3_… are tetes[0], [1] and [2].
struct Tete {
    nombre x = 0, y = 0;            // its cell; during a glide already the cell being entered
    nombre x_prec = 0, y_prec = 0;  // the cell left at the start of its latest move
    nombre dx = 0, dy = 0;          // the step chosen by its path choice
    nombre pas_x = 0, pas_y = 0;    // sub-step counters within the current glide, 0 to ±4
    int16 dessous = 0;              // the code of the cell it last arrived on
    bool bouge = false;             // gliding between two cells (head 3 calls the opposite "arret")
    nombre mode = 0;                // heads 2 and 3: 1 hunting the player, -1 running to a corner
    nombre cible_x = 0, cible_y = 0;    // heads 2 and 3: the target corner
    nombre depart_x = 0, depart_y = 0;  // its start cell as found in the layout
};
inline constexpr int kTetes = 3;

// The game window's variables. At program start every number is 0 and every flag false.
struct Jeu {
    explicit Jeu(WindowPort& window) : fenetre(window) {}

    WindowPort& fenetre;
    Grille grille;

    nombre gobix_x = 0, gobix_y = 0;
    nombre gobix_x_prec = 0, gobix_y_prec = 0;
    nombre dir_x = 0;
    int16 dir_y = 0;
    bool gobix_bouge = false;
    nombre pas_x = 0, pas_y = 0;
    nombre depart_gobix_x = 0;
    int16 depart_gobix_y = 0;

    std::array<Tete, kTetes> tetes{};

    nombre score = 0;
    // The high score of this run of the program; widened so that it holds any score.
    nombre record = 0;
    nombre nb_gommes = 0;
    int16 gommes_mangees = 0;
    nombre vies = 0;
    nombre valeur_bonus = 0;
    int16 niveau = 0;
    bool partie_lancee = false;
};

// Paints picture p as a whole tile on cell (column c, row r).
inline void peindre_case(Jeu& jeu, Picture p, nombre c, nombre r) {
    jeu.fenetre.paint_picture(p, static_cast<int>(c * kTile), static_cast<int>(r * kTile));
}

// The bonus item's picture on a level; nothing is shown from the fifth level on.
inline Picture image_bonus(nombre niveau) {
    switch (niveau) {
        case 0:
            return Picture::Image_bonus1;
        case 1:
            return Picture::Image_bonus2;
        case 2:
            return Picture::Image_bonus3;
        case 3:
            return Picture::Image_bonus4;
        default:
            return Picture::Image_sol;
    }
}

// The tile that shows a cell of the grid on a level; none for a code that shows nothing.
inline std::optional<Picture> image_de_case(int16 code, nombre niveau) {
    switch (code) {
        case code_mur:
            return Picture::Image_Mur;
        case code_gomme:
            return Picture::Image_gomme_bleue;
        case code_vide:
            return Picture::Image_sol;
        case code_bonus:
            return image_bonus(niveau);
        default:
            return std::nullopt;
    }
}

}  // namespace gobix
