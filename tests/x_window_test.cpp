// The game and title windows in a real X server with a window manager (tests/real_pause_test.sh
// runs this under Xvfb and openbox): minimising, the focus, the pause keys and the gamepad as
// the window manager and the keyboard deliver them, M muting the real player, and the credits box
// painted a band at a time as the X server shows it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "counting_window.h"
#include "disk_audio.h"
#include "game/about.h"
#include "recording_sound.h"
#include "shell/banded_window.h"
#include "shell/form2.h"
#include "shell/gamepad.h"
#include "shell/sound_output.h"
#include "shell/widgets.h"
#include "shell/zoom.h"
#include "virtual_pad.h"

namespace gobix::testing {
namespace {

// Runs xdotool with `arguments` and waits for it; the window manager does what it asks.
void xdotool(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
        << arguments.join(' ').toStdString();
}
QString id_of(const QWidget& window) {
    return QString::number(window.winId());
}
void minimise(const QWidget& window) {
    xdotool({"windowminimize", "--sync", id_of(window)});
}

// Handles events until `done` holds, at most `ms`; under load the window manager may be slow.
template <class F>
bool within(int ms, F done) {
    return QTest::qWaitFor(done, ms);
}
// Brings the window to the front with the keyboard's focus: the window manager may call it
// active a moment before the focus is there, and a key pressed then would be lost.
void activate(const QWidget& window) {
    xdotool({"windowactivate", "--sync", id_of(window)});
    ASSERT_TRUE(within(5000, [&] { return window.isActiveWindow(); }));
}

// Handles events for `ms` and says whether the game moved meanwhile: a skull painted or the
// player stepped.
bool moves_within(CountingWindow& window, int ms) {
    const int skulls = window.skulls_painted();
    const auto player = std::tuple(window.jeu().gobix_x, window.jeu().gobix_y, window.jeu().pas_x);
    QTest::qWait(ms);
    return window.skulls_painted() != skulls ||
           std::tuple(window.jeu().gobix_x, window.jeu().gobix_y, window.jeu().pas_x) != player;
}

class RealGameWindow : public ::testing::Test {
  protected:
    RealGameWindow() : window(0, sound) {}
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
        activate(window);
        ASSERT_TRUE(within(
            5000, [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
        ASSERT_TRUE(within(5000, [&] { return moves_within(window, 300); }));
    }
    RecordingSound sound;
    CountingWindow window;
};

// The capture's tune holds the thread; the player minimises the window meanwhile. Every timer
// falls due during the tune, and none of them may act before the window is seen minimised.
TEST_F(RealGameWindow, MinimisedDuringACaptureTuneNoTickActsTillRestored) {
    sound.on_command = [&](std::string_view command) {
        if (command.ends_with(" wait")) {
            minimise(window);
            // Longer than every timer's interval: each of them is overdue when the tune ends.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    };
    // The capture tick leaves the state the tune's end restarts from; note it then.
    int skulls_after_capture = -1;
    QObject context;
    QObject::connect(&window, &Form1::ticked, &context, [&](Timer timer) {
        if (timer == Timer::Timer3 && skulls_after_capture < 0 && window.jeu().vies < 3) {
            skulls_after_capture = window.skulls_painted();
        }
    });
    Jeu& jeu = window.jeu();
    jeu.tetes[1].x = jeu.gobix_x;  // head 2 on the player: its next tick is a capture
    jeu.tetes[1].y = jeu.gobix_y;
    ASSERT_TRUE(within(5000, [&] { return skulls_after_capture >= 0; }));
    ASSERT_TRUE(within(5000, [&] { return window.isMinimized(); }));
    EXPECT_FALSE(moves_within(window, 1000)) << "the game moved while minimised";
    EXPECT_EQ(window.skulls_painted(), skulls_after_capture);
    activate(window);
    EXPECT_TRUE(within(5000, [&] { return window.skulls_painted() > skulls_after_capture; }))
        << "restored, the game did not go on";
}

// Another program takes the focus: the game stands still until its window is active again.
TEST_F(RealGameWindow, StandsStillWhileAnotherProgramHasTheFocus) {
    QProcess other;
    other.start(QStringLiteral("xmessage"), {"-geometry", "+0+0", "un autre programme"});
    ASSERT_TRUE(other.waitForStarted());
    QProcess search;
    QString other_window;
    ASSERT_TRUE(within(10000, [&] {
        search.start(QStringLiteral("xdotool"),
                     {"search", "--onlyvisible", "--classname", "^xmessage$"});
        search.waitForFinished();
        other_window = QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0);
        return !other_window.isEmpty();
    }));
    xdotool({"windowactivate", "--sync", other_window});
    ASSERT_TRUE(
        within(5000, [] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    EXPECT_FALSE(moves_within(window, 1000)) << "the game went on behind another program";
    activate(window);
    EXPECT_TRUE(within(5000, [&] { return moves_within(window, 300); }))
        << "active again, the game did not go on";
    other.kill();
    other.waitForFinished();
}

// P and Pause from the keyboard: every tick of head 1's timer acts once while playing, and none
// comes while paused.
TEST_F(RealGameWindow, PAndPauseFromTheKeyboardStopAndResumeWithNoTickLostOrDoubled) {
    TickLedger ledger(window);
    const auto press = [&](const char* key, bool paused) {
        xdotool({"key", key});
        ASSERT_TRUE(within(5000, [&] { return window.paused() == paused; })) << key;
        const std::size_t ticks = ledger.ticks.size();
        if (paused) {
            EXPECT_FALSE(moves_within(window, 1000)) << "the game moved while paused";
            EXPECT_EQ(ledger.ticks.size(), ticks) << "a timer ticked while paused";
        } else {
            ASSERT_TRUE(within(5000, [&] { return ledger.ticks.size() >= ticks + 3; }));
        }
    };
    press("p", true);
    press("Pause", false);
    press("Pause", true);
    press("p", false);
    ASSERT_EQ(window.jeu().vies, 3) << "a capture spoilt the count";
    EXPECT_EQ(ledger.ticks_while(true), 0);
    EXPECT_GE(ledger.ticks_while(false), 6);
    for (std::size_t i = 0; i < ledger.ticks.size(); ++i) {
        EXPECT_EQ(ledger.ticks[i].painted, 1) << "tick " << i;
    }
    EXPECT_FALSE(window.jeu().partie_lancee) << "the pause keys reached the game";
}

// The program's own player, on SDL's disk driver; where the game's clock stood when each sound
// that waits was started, and when the handler that sent it was done.
class TimedSpeaker : public SoundOutput {
  public:
    int execute(std::string_view command) override { return speaker().execute(command); }
    int start(std::string_view waited_command) override {
        started_at.push_back(clock_now());
        return speaker().start(waited_command);
    }
    void beep() override { speaker().beep(); }
    void stop_all() override { speaker().stop_all(); }
    void set_muted(bool muted) override { speaker().set_muted(muted); }
    bool muted() const override { return speaker().muted(); }
    std::function<playback::Millis()> clock_now = [] { return playback::Millis{0}; };
    std::vector<playback::Millis> started_at;
};

// M from the keyboard silences every sound of the real player and sounds them again; muted, the
// capture's tune still holds the game for its whole length. M reaches neither the game nor Text2.
TEST(RealMute, MSilencesTheOutputAndACaptureStillHoldsTheGameForItsTune) {
    disk_output();
    TimedSpeaker sound;
    CountingWindow window(0, sound);  // its load starts the level's sound
    sound.clock_now = [&window] { return window.clock().now(); };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    activate(window);
    ASSERT_TRUE(within(5000, [] { return disk_peak(0) > 3000; })) << "the level start is silent";

    xdotool({"key", "m"});
    ASSERT_TRUE(within(5000, [&] { return sound.muted(); }));
    QTest::qWait(50);  // the buffer mixed before M
    const std::size_t muted_from = disk_bytes();
    Jeu& jeu = window.jeu();
    jeu.tetes[1].x = jeu.gobix_x;  // head 2 on the player: its next tick is a capture
    jeu.tetes[1].y = jeu.gobix_y;
    ASSERT_TRUE(within(5000, [&] { return !sound.started_at.empty(); }));
    const double silly = wav_seconds("gobixone/silly.wav");
    ASSERT_GT(silly, 1.0);
    EXPECT_NEAR(static_cast<double>(window.clock().now() - sound.started_at[0]), silly * 1000, 1.0)
        << "muted, the capture's tune held the game less";
    ASSERT_TRUE(within(5000, [&] { return disk_bytes() > muted_from + 44100; }));
    EXPECT_EQ(disk_peak(muted_from), 0) << "heard while muted";

    xdotool({"key", "m"});
    ASSERT_TRUE(within(5000, [&] { return !sound.muted(); }));
    const std::size_t sounding_from = disk_bytes();
    window.beep();
    EXPECT_TRUE(within(5000, [&] { return disk_peak(sounding_from) > 1000; }))
        << "unmuted, the beep is silent";
    EXPECT_FALSE(jeu.partie_lancee) << "M reached the game";
    EXPECT_EQ(window.text_box(2)->text(), "Text2");
}

class PadOnRealWindows : public ::testing::Test {
  protected:
    // Every credits box that opens is closed again at once and counted, so that a press that
    // wrongly opens one cannot hold the test in the box's own event loop.
    PadOnRealWindows() {
        box_closer_.callOnTimeout([this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes_opened;
                box->done(0);
            }
        });
        box_closer_.start(20);
    }
    void tap(int button) {
        pad.set_button(button, true);
        gamepad.poll();
        pad.set_button(button, false);
        gamepad.poll();
        QTest::qWait(50);  // a queued click has run by now
    }
    JoystickSupport joysticks;
    RecordingSound sound;
    Gamepad gamepad{press_in_windows};
    VirtualPad pad;
    int boxes_opened = 0;

  private:
    QTimer box_closer_;
};

TEST_F(PadOnRealWindows, AMinimisedOrPausedGameWindowTakesNoPress) {
    Form1 game(0, sound);
    game.setWindowModality(Qt::ApplicationModal);
    game.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game, 10000));
    activate(game);
    gamepad.poll();
    const auto no_press_acts = [&] {
        for (int b : {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_A,
                      SDL_CONTROLLER_BUTTON_START}) {
            tap(b);
        }
        QTest::qWait(300);
        EXPECT_EQ(boxes_opened, 0) << "Start opened the credits box";
        EXPECT_EQ(game.jeu().dir_x, 0);
        EXPECT_FALSE(game.jeu().partie_lancee);
    };
    minimise(game);
    ASSERT_TRUE(within(5000, [&] { return game.isMinimized(); }));
    no_press_acts();
    activate(game);
    xdotool({"key", "p"});
    ASSERT_TRUE(within(5000, [&] { return game.paused(); }));
    no_press_acts();
    xdotool({"key", "p"});
    ASSERT_TRUE(within(5000, [&] { return !game.paused(); }));
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(game.jeu().dir_x, -1) << "in play the pad steers again";
}

TEST_F(PadOnRealWindows, AMinimisedTitleWindowsGoIsNotPressed) {
    Form2 title(sound);
    int games = 0;
    title.on_game_window = [&](Form1& game) {
        ++games;
        QTimer::singleShot(50, &game, [&game] { game.close(); });
    };
    title.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&title, 10000));
    gamepad.poll();
    minimise(title);
    ASSERT_TRUE(within(5000, [&] { return title.isMinimized(); }));
    tap(SDL_CONTROLLER_BUTTON_A);
    tap(SDL_CONTROLLER_BUTTON_START);
    QTest::qWait(300);
    EXPECT_EQ(games, 0);
    activate(title);
    ASSERT_TRUE(within(5000, [&] { return !title.isMinimized(); }));
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(within(5000, [&] {
        return games == 1 && QApplication::activeModalWidget() == nullptr;
    })) << "shown again, the title window's GO ! was not pressed";
}

// What the X server shows of `window`, taken again until two looks agree (the window manager and
// the painting may still be on their way), at most 5 s.
QImage settled_look(const QWidget& window) {
    QImage last;
    QImage look;
    within(5000, [&] {
        last = std::exchange(look, window.screen()->grabWindow(window.winId()).toImage());
        return !look.isNull() && look == last;
    });
    return look;
}

// A credits box as the X server showed it: at first, and with its OK button held down by Space;
// and the size of the copy of it Qt painted.
struct BoxLooks {
    QImage at_first;
    QImage held;
    QSize qt_copy;
};

// Opens a credits box at zoom 2, painted by Qt or in bands of a few rows.
BoxLooks credits_box_looks(bool banded) {
    ZoomedMessageBox box(QString::fromUtf8(kTitreAPropos.data(), kTitreAPropos.size()),
                         QString::fromStdString(texte_a_propos()).replace("\r\n", "\n"), Zoom(2),
                         nullptr);
    std::unique_ptr<BandedWindow> bands;
    if (banded) {
        bands = std::make_unique<BandedWindow>(box, 2000);
    }
    box.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box, 10000));
    activate(box);
    const QImage at_first = settled_look(box);
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    QTest::keyPress(ok, Qt::Key_Space);
    EXPECT_TRUE(within(5000, [&] { return ok->isDown(); }));
    const QImage held = settled_look(box);
    QTest::keyRelease(ok, Qt::Key_Space);
    return {at_first, held, box.backingStore()->size()};
}

// The credits box painted a band at a time shows on the screen exactly what Qt paints of it
// whole, and follows a change of its button's look, which only a repaint request announces; Qt
// never holds a copy of the whole box meanwhile.
TEST(RealCreditsBox, PaintedInBandsLooksAsPaintedWhole) {
    const BoxLooks whole = credits_box_looks(false);
    const BoxLooks bands = credits_box_looks(true);
    ASSERT_FALSE(whole.at_first.isNull());
    ASSERT_NE(whole.at_first, whole.held) << "the held button looks the same";
    EXPECT_TRUE(bands.at_first == whole.at_first);
    EXPECT_TRUE(bands.held == whole.held);
    // Qt's copy of the whole box was never made.
    EXPECT_EQ(whole.qt_copy, whole.at_first.size());
    EXPECT_TRUE(bands.qt_copy.isEmpty()) << bands.qt_copy.width() << "x" << bands.qt_copy.height();
}

}  // namespace
}  // namespace gobix::testing
