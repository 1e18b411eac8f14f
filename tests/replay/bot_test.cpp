#include "sim/replay/bot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "player/player.h"
#include "replay_run.h"
#include "sim/recording_window.h"

namespace gobix::replay {
namespace {

// A maze drawn from rows placed at column 3, row 3, walls everywhere else: '#' wall, '.' dot,
// 'B' bonus, ' ' floor, 'G' the gobix at rest, 'H' a head at rest. Heads not drawn are parked in
// the walled corner (1, 1), out of the way.
struct Board {
    explicit Board(const std::vector<std::string>& rows) {
        for (nombre r = 1; r <= kLignes; ++r) {
            for (nombre c = 1; c <= kColonnes; ++c) {
                jeu.grille(r, c) = code_mur;
            }
        }
        for (Tete& tete : jeu.tetes) {
            tete.x = tete.x_prec = tete.y = tete.y_prec = 1;
        }
        int heads = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t j = 0; j < rows[i].size(); ++j) {
                const nombre r = 3 + static_cast<nombre>(i);
                const nombre c = 3 + static_cast<nombre>(j);
                jeu.grille(r, c) = code_of(rows[i][j]);
                if (rows[i][j] == 'G') {
                    jeu.gobix_x = c;
                    jeu.gobix_y = r;
                } else if (rows[i][j] == 'H') {
                    Tete& tete = jeu.tetes[heads++];
                    tete.x = tete.x_prec = c;
                    tete.y = tete.y_prec = r;
                }
            }
        }
    }
    static int16 code_of(char ch) {
        switch (ch) {
            case '#':
                return code_mur;
            case '.':
                return code_gomme;
            case 'B':
                return code_bonus;
            default:
                return code_vide;
        }
    }
    RecordingWindow window;
    Jeu jeu{window};
};

TEST(Bot, SteersTheShortestWayToFoodAroundTheHeads) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::optional<int> key;
    };
    const Case cases[] = {
        {"the nearer of two dots", {"#. G   .#"}, kToucheGauche},
        {"the bonus is food too", {"#   G  B#"}, kToucheDroite},
        {"nothing left to eat", {"#   G   #"}, std::nullopt},
        {"a head on the short way: the long way round",
         {"#G H.#",  //
          "# ## #",  //
          "#    #"},
         kToucheBas},
        {"off a cell next to a head while another way is open",
         {"###H###",  //
          "#G   .#",  //
          "# ### #",  //
          "#     #"},
         kToucheBas},
        {"next to a head when no other way is open",
         {"###H###",  //
          "#G   .#"},
         kToucheDroite},
        {"the only way runs through a head", {"#G H .#"}, std::nullopt},
    };
    for (const Case& k : cases) {
        const Board board(k.rows);
        EXPECT_EQ(steering_key(board.jeu), k.key) << k.what;
    }
}

// Both cells of a gliding head are shut, even when they are the only way.
TEST(Bot, PassesNeitherTheCellAHeadIsLeavingNorTheOneItIsEntering) {
    for (const bool leaving : {true, false}) {
        Board board({"#G   .#"});
        board.jeu.grille(2, 6) = code_vide;  // a pocket above the row
        Tete& tete = board.jeu.tetes[0];
        tete.bouge = true;
        tete.x_prec = 6, tete.y_prec = 3;
        tete.x = 6, tete.y = 2;
        if (!leaving) {
            std::swap(tete.x, tete.x_prec);
            std::swap(tete.y, tete.y_prec);
        }
        EXPECT_EQ(steering_key(board.jeu), std::nullopt) << (leaving ? "leaving" : "entering");
    }
}

// The gobix is entering a cell: the path starts there, not from the cell it left.
TEST(Bot, SteersFromTheCellTheGobixIsEntering) {
    Board board({"#.   G  .#"});  // from G itself the right-hand dot is nearer
    board.jeu.gobix_bouge = true;
    board.jeu.gobix_x_prec = board.jeu.gobix_x;
    board.jeu.gobix_x -= 2;
    board.jeu.gobix_y_prec = board.jeu.gobix_y;
    board.jeu.dir_x = -1;
    EXPECT_EQ(steering_key(board.jeu), kToucheGauche);
}

Settings checked(const char* kinds) {
    Settings settings;
    settings.check = true;
    settings.shown = *EventKinds::parse(kinds);
    return settings;
}

TEST(Bot, PlaysTheSameForTheSameSeed) {
    const testing::Run a = testing::replay("600000 end\n", checked("send,key,text"), Bot(3));
    const testing::Run b = testing::replay("600000 end\n", checked("send,key,text"), Bot(3));
    const testing::Run c = testing::replay("600000 end\n", checked("send,key,text"), Bot(4));
    EXPECT_EQ(a.outcome, Outcome::ended);
    EXPECT_GT(a.lines.size(), 1000u);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_NE(a.lines, c.lines);
}

// One simulated hour: arrows, now and then Space, never Escape nor any other key, and never two
// presses less than the shortest gap apart.
TEST(Bot, PressesArrowsAndSpaceOnlyAtLeastFiftyMillisecondsApart) {
    Settings settings = checked("key");
    settings.state = true;
    const testing::Run run = testing::replay("3600000 end\n", settings, Bot(5));
    ASSERT_EQ(run.outcome, Outcome::ended);
    std::multiset<int> codes;
    playback::Millis previous = -kBotShortestGap;
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
        const std::string& line = run.lines[i];
        const playback::Millis t = std::stoll(line.substr(line.find(':') + 1));
        const int code = std::stoi(line.substr(line.find("\"code\":") + 7));
        EXPECT_GE(t - previous, kBotShortestGap) << line;
        previous = t;
        codes.insert(code);
    }
    EXPECT_EQ(codes.count(kToucheEchap), 0u);
    EXPECT_EQ(codes.size(), codes.count(kToucheEspace) + codes.count(kToucheGauche) +
                                codes.count(kToucheHaut) + codes.count(kToucheDroite) +
                                codes.count(kToucheBas));
    EXPECT_GT(codes.count(kToucheEspace), 0u);
    EXPECT_GT(codes.size(), 2000u);  // about one a second
}

// Measured: seed 1 clears its first level at about one simulated minute.
TEST(Bot, ClearsALevelWithinThreeMinutes) {
    const testing::Run run = testing::replay("180000 end\n", checked("send"), Bot(1));
    EXPECT_EQ(run.outcome, Outcome::ended);
    const auto victory = std::find_if(run.lines.begin(), run.lines.end(), [](const auto& line) {
        return line.find("short11.wav wait") != std::string::npos;
    });
    EXPECT_NE(victory, run.lines.end());
}

}  // namespace
}  // namespace gobix::replay
