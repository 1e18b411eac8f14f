/*
 * Drives the title window, Form2, with a RecordingSound in place of a player, and checks its look,
 * its moving face, its music commands and the games it opens. Tests either call the handlers
 * Timer1_Timer and Command1_Click directly or send keys to the GO button. Where a game opens,
 * on_game_window receives it, notes its starting state and sets a timer to close it. That timer
 * needs a running event loop, which the click provides while the game is open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "recording_sound.h"
#include "shell/form1.h"
#include "shell/form2.h"

namespace gobix::testing {
namespace {

// The verb brings its own space, as in "play ". The folder is read at each call, so the expected
// text matches only while the process stays in the directory the window used.
std::string music(const char* verb) {
    return std::string(verb) + std::filesystem::current_path().string() +
           "\\gobixone\\Excelsor.mid ";
}

// Finds a label by its whole text, at any depth below the parent; null when none has it, so
// callers check before using it.
QLabel* label(QWidget& parent, const QString& text) {
    for (QLabel* l : parent.findChildren<QLabel*>()) {
        if (l->text() == text) {
            return l;
        }
    }
    return nullptr;
}

TEST(TitleWindow, IsRedWithItsTitleCreditsAndButton) {
    RecordingSound sound;
    Form2 title(sound);
    EXPECT_EQ(title.windowTitle(), "Kilto Club 1996");
    EXPECT_EQ(title.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(title.windowState() & Qt::WindowMaximized);
    struct Case {
        QString text;
        QRect geometry;
        int points;
        QColor background, foreground;
    };
    const Case cases[] = {
        {"GOBIX", {179, 148, 286, 77}, 48, QColor(255, 255, 0), QColor(255, 0, 255)},
        {"Programmé par :", {374, 379, 184, 27}, 15, QColor(255, 0, 0), QColor(0, 255, 0)},
        {"Le Kilto-Club vous propose ....",
         {63, 14, 535, 41},
         21,
         QColor(255, 255, 0),
         QColor(0, 0, 255)},
        {"ÉQUIPE Gobix", {314, 410, 314, 42}, 24, QColor(255, 0, 0), QColor(0, 0, 255)},
        {"Sons : le Club", {442, 59, 155, 19}, 14, QColor(255, 0, 0), QColor(255, 255, 0)},
        {"Décor : le Club", {64, 58, 131, 24}, 14, QColor(255, 0, 0), QColor(255, 255, 0)},
    };
    for (const Case& k : cases) {
        QLabel* l = label(title, k.text);
        ASSERT_NE(l, nullptr) << k.text.toStdString();
        EXPECT_EQ(l->geometry(), k.geometry);
        // The cast drops any fraction, so a font of 14.25 points passes as 14.
        EXPECT_EQ(static_cast<int>(l->font().pointSizeF()), k.points);
        EXPECT_EQ(l->palette().color(QPalette::Window), k.background);
        EXPECT_EQ(l->palette().color(QPalette::WindowText), k.foreground);
    }
    EXPECT_EQ(title.go_button()->text(), "GO !");
    EXPECT_EQ(title.go_button()->geometry(), QRect(14, 425, 66, 28));
    // The resting place before the first tick; from that tick on the face runs at y 300.
    EXPECT_EQ(title.image1()->geometry(), QRect(15, 267, 32, 32));
    EXPECT_EQ(title.timer1().interval(), 200);
    EXPECT_TRUE(title.timer1().isActive());
    EXPECT_EQ(sound.commands, std::vector<std::string>{music("play ")});
    EXPECT_EQ(sound.soon_commands, sound.commands) << "the window does not wait for its march";
}

// The handler is called by hand and no events are processed, so the window's own 200 ms timer adds
// no steps.
TEST(TitleWindow, TheFaceStepsFourPixelsATickAndWrapsAfter640) {
    RecordingSound sound;
    Form2 title(sound);
    std::vector<int> lefts;
    // Tick n puts the face at 4 * n up to tick 160, at 640; tick 161 brings it back to 0 and tick
    // 162 shows it moving on. The first tick gives 4, not 19, so the steps do not start from the
    // resting x of 15.
    for (int tick = 1; tick <= 162; ++tick) {
        title.Timer1_Timer();
        lefts.push_back(title.image1()->x());
        EXPECT_EQ(title.image1()->y(), 300);
    }
    EXPECT_EQ(lefts[0], 4);
    EXPECT_EQ(lefts[1], 8);
    EXPECT_EQ(lefts[159], 640);
    EXPECT_EQ(lefts[160], 0);
    EXPECT_EQ(lefts[161], 4);
    EXPECT_EQ(title.image1()->size(), QSize(32, 32));
}

TEST(TitleWindow, GoStopsTheMusicAndTheFaceAndOpensAFreshGameEachTime) {
    RecordingSound sound;
    Form2 title(sound);
    title.show();
    std::vector<nombre> levels, scores;
    int opened = 0;
    title.on_game_window = [&](Form1& game) {
        ++opened;
        // Noted before the score is overwritten below, so these are the values the game opened
        // with.
        levels.push_back(game.jeu().niveau);
        scores.push_back(game.jeu().score);
        // The closed games end on these scores.
        game.jeu().score = opened == 1 ? 1500 : 700;
        // Closing has to wait for the event loop, since the game is still being opened here. With
        // the game as context, the timer is dropped if the game is destroyed first.
        QTimer::singleShot(50, &game, [&game] { game.close(); });
    };
    title.Command1_Click();
    EXPECT_FALSE(title.timer1().isActive());
    EXPECT_EQ(title.record(), 1500);
    title.Command1_Click();
    // The second game ends on 700, which must not lower the record of 1500.
    EXPECT_EQ(title.record(), 1500);
    EXPECT_EQ(opened, 2);
    // A game reused for the second click would show the 1500 left by the first.
    EXPECT_EQ(levels, (std::vector<nombre>{0, 0}));
    EXPECT_EQ(scores, (std::vector<nombre>{0, 0}));
    // The record reaches the second game at its load.
    const std::vector<std::string> expected_start = {music("play "), music("stop ")};
    // Guards the begin() + 2 below, which needs at least two commands.
    ASSERT_GE(sound.commands.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sound.commands.begin(), sound.commands.begin() + 2),
              expected_start);
    const auto stops = std::count(sound.commands.begin(), sound.commands.end(), music("stop "));
    EXPECT_EQ(stops, 2);
    // Emptied so that the close is checked alone: it must send one stop of the music and nothing
    // else.
    sound.commands.clear();
    title.close();
    EXPECT_EQ(sound.commands, std::vector<std::string>{music("stop ")});
}

TEST(TitleWindow, EnterOrSpacePressesGoWhichHoldsTheFocus) {
    RecordingSound sound;
    Form2 title(sound);
    title.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
    title.activateWindow();
    QApplication::processEvents();
    // Keys act on the focused widget in real use, so the button must hold the focus without the
    // test giving it.
    ASSERT_EQ(QApplication::focusWidget(), title.go_button());
    int opened = 0;
    title.on_game_window = [&](Form1& game) {
        ++opened;
        // Each game closes itself, so that the next key in the loop finds the title window free
        // again.
        QTimer::singleShot(30, &game, [&game] { game.close(); });
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(title.go_button(), key);
    }
    EXPECT_EQ(opened, 3);
}

TEST(TitleWindow, MMutesAndUnmutesOnlyOnItsFirstPress) {
    RecordingSound sound;
    Form2 title(sound);
    title.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
    title.activateWindow();
    QTest::keyClick(title.go_button(), Qt::Key_M);
    EXPECT_TRUE(sound.muted());
    // The last argument marks the event as an auto-repeat, as a held key sends; keyClick makes a
    // first press and a release.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"), true);
    QApplication::sendEvent(title.go_button(), &repeat);
    EXPECT_TRUE(sound.muted()) << "held down, M flickered the sound";
    // A new press after the release does toggle, so it is the repeat flag that was ignored and not
    // the key.
    QTest::keyClick(title.go_button(), Qt::Key_M);
    EXPECT_FALSE(sound.muted());
}

TEST(TitleWindow, TheNextGameStartsWithTheCarriedRecord) {
    RecordingSound sound;
    Form2 title(sound);
    std::vector<nombre> records;
    title.on_game_window = [&](Form1& game) {
        // Read before this game's score is set: the first game sees 0 and ends on 420, and the
        // second must already hold 420 when the callback gets it.
        records.push_back(game.jeu().record);
        game.jeu().score = 420;
        QTimer::singleShot(30, &game, [&game] { game.close(); });
    };
    title.Command1_Click();
    title.Command1_Click();
    EXPECT_EQ(records, (std::vector<nombre>{0, 420}));
}

}  // namespace
}  // namespace gobix::testing
