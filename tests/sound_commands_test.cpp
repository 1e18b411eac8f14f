/*
 * Compares the commands that jouer_son and title_music_command build with literal strings, down to
 * each space. jouer_son sends its commands to a window that records them, while
 * title_music_command returns its text. The directory comes from the window, so a test can choose
 * it or change it between two commands.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/handlers.h"
#include "game/sounds.h"

namespace gobix::testing {
namespace {

// A new Partie for each call, so the list holds only what this one number sent.
std::vector<std::string> commands_for(int n, const std::string& directory) {
    Partie p;
    p.fenetre.directory = directory;
    jouer_son(p.fenetre, n);
    return p.commands();
}

TEST(NumberedSounds, BuildEachCommandTextByteForByte) {
    const std::string d = "/home/joueur/gobix";
    using V = std::vector<std::string>;
    // The uneven spacing is part of what is checked: sound 3 stops short34.wav with no space after
    // the name, but silly.wav with one. Numbers 0, 8 and -1 must send nothing.
    const std::vector<std::pair<int, V>> cases = {
        {0, {}},
        {1, {"<beep>"}},
        {2, {"play " + d + "\\gobixone\\bloop.wav "}},
        {3,
         {"stop " + d + "\\gobixone\\short34.wav", "stop " + d + "\\gobixone\\silly.wav ",
          "play " + d + "\\gobixone\\short11.wav wait"}},
        {4, {"play " + d + "\\gobixone\\short34.wav "}},
        {5, {"stop " + d + "\\gobixone\\short34.wav", "play " + d + "\\gobixone\\silly.wav wait"}},
        {6,
         {"stop " + d + "\\gobixone\\short34.wav", "stop " + d + "\\gobixone\\silly.wav ",
          "stop " + d + "\\gobixone\\short11.wav ", "play " + d + "\\gobixone\\Halleluj.wav wait"}},
        {7, {"stop " + d + "\\gobixone\\Excelsor.mid ", "play " + d + "\\gobixone\\Excelsor.mid "}},
        {8, {}},
        {-1, {}},
    };
    for (const auto& [n, expected] : cases) {
        EXPECT_EQ(commands_for(n, d), expected) << "sound " << n;
    }
}

// The directory is neither escaped nor normalised: even "/" is followed by the backslash, giving
// "/\gobixone".
TEST(NumberedSounds, InsertTheDirectoryUnchanged) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/", "play /\\gobixone\\bloop.wav "},
        {"/home/mes jeux/gobix", "play /home/mes jeux/gobix\\gobixone\\bloop.wav "},
        {"/tmp/a;b $(touch x) \"q\"", "play /tmp/a;b $(touch x) \"q\"\\gobixone\\bloop.wav "},
        {"/tmp/été", "play /tmp/été\\gobixone\\bloop.wav "},
    };
    for (const auto& [directory, expected] : cases) {
        EXPECT_EQ(commands_for(2, directory), std::vector<std::string>{expected}) << directory;
    }
}

// A window whose current directory changes between two questions.
class MovingWindow : public RecordingWindow {
  public:
    std::string current_directory() const override { return "/d" + std::to_string(++asked_); }

  private:
    // Mutable because current_directory() is const; raised before use, so the first answer is /d1.
    mutable int asked_ = 0;
};

// Sound 5 sends two commands; a directory asked once and reused would put /d1 in both.
TEST(NumberedSounds, AskTheCurrentDirectoryAnewForEveryCommand) {
    MovingWindow w;
    jouer_son(w, 5);
    ASSERT_EQ(w.events.size(), 2u);
    EXPECT_EQ(w.events[0].text, "stop /d1\\gobixone\\short34.wav");
    EXPECT_EQ(w.events[1].text, "play /d2\\gobixone\\silly.wav wait");
}

TEST(TitleMusic, NamesTheMidiFileWithATrailingSpace) {
    EXPECT_EQ(title_music_command("play ", "/g"), "play /g\\gobixone\\Excelsor.mid ");
    EXPECT_EQ(title_music_command("stop ", "/"), "stop /\\gobixone\\Excelsor.mid ");
}

}  // namespace
}  // namespace gobix::testing
