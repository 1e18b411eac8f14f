/*
 * Drives the real game window with Qt's test events and holds its controls, its clock, its pixels
 * and the game state behind it against fixed expectations. A test acts by key, by click or by
 * writing straight into the window's Jeu, lets events run, then reads the result. Three pictures
 * are compared: the board's surface, the screen as it stands and a fresh drawing of the window.
 * Pixel tests that need a quiet board stop the wake timer first, as a tick could paint between two
 * readings. The sound is a recorder whose callback lets a test look at the window in the middle of
 * a game sequence.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <functional>

#include "counting_window.h"
#include "game/level.h"
#include "heads/heads.h"
#include "player/player.h"
#include "recording_sound.h"
#include "shell/form1.h"
#include "shell/identity.h"
#include "shell/pause_sign.h"
#include "shell/tiles.h"

namespace gobix::testing {
namespace {

// Finds a label or push button by its exact text, at whatever depth under the parent, so a
// trailing space counts: "High S: " is found, "High S:" is not. It gives nullptr when nothing
// matches, which callers have to check before use.
QWidget* child(QWidget& parent, const QString& text) {
    for (QWidget* w : parent.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w); label && label->text() == text) {
            return w;
        }
        if (auto* button = qobject_cast<QPushButton*>(w); button && button->text() == text) {
            return w;
        }
    }
    return nullptr;
}

// The window is built on the sound, so sound has to stay declared before it: members are built in
// this order and destroyed in reverse. end_program is replaced so that ending the program only
// sets a flag and the test process lives on.
class GameWindow : public ::testing::Test {
  protected:
    GameWindow() : window(0, sound) {
        window.end_program = [this] { ended = true; };
    }
    // For tests that need keyboard focus: a window must be exposed and active before focusWidget()
    // means anything. A failed ASSERT here leaves only this helper, not the test that called it.
    void show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QApplication::processEvents();
    }
    RecordingSound sound;
    Form1 window;
    bool ended = false;
};

TEST_F(GameWindow, HasItsCaptionBlueBackgroundAndIsShownMaximized) {
    EXPECT_EQ(window.windowTitle(), "Kilto Club 1996");
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

TEST_F(GameWindow, ControlsStandAtTheirDesignPlacesWithTheirLooks) {
    // One row for each control. A points value of -1 skips the font checks and a default, invalid
    // background colour skips both colour checks, so the two rows that have them test only place
    // and enabled state.
    struct Case {
        QWidget* widget;
        QRect geometry;
        int points;
        bool bold;
        QColor background, foreground;
        bool enabled;
    };
    const QColor blue(0, 0, 255), red(255, 0, 0);
    const Case cases[] = {
        {window.about_button(), {-2, 1, 27, 19}, -1, false, {}, {}, true},
        {window.text_box(3), {376, 5, 81, 24}, 12, true, blue, red, false},
        {window.text_box(2), {640, 442, 10, 19}, -1, false, {}, {}, true},
        {window.text_box(1), {543, 40, 82, 29}, 18, true, blue, QColor(255, 0, 255), false},
        {child(window, "High S: "), {304, 5, 65, 25}, 13, false, QColor(255, 255, 128), red, true},
        {child(window, "SCORE"), {520, 5, 113, 33}, 18, true, QColor(255, 255, 0), red, true},
    };
    for (const Case& k : cases) {
        ASSERT_NE(k.widget, nullptr);
        SCOPED_TRACE(k.widget->metaObject()->className());
        EXPECT_EQ(k.widget->geometry(), k.geometry);
        EXPECT_EQ(k.widget->isEnabled(), k.enabled);
        if (k.points > 0) {
            // The cast drops the fraction, so a font of 12.75 points would pass as 12.
            EXPECT_EQ(static_cast<int>(k.widget->font().pointSizeF()), k.points);
            EXPECT_EQ(k.widget->font().bold(), k.bold);
            EXPECT_EQ(k.widget->font().family(), "Liberation Sans");
        }
        if (k.background.isValid()) {
            const bool box = qobject_cast<QLineEdit*>(k.widget) != nullptr;
            const QPalette& p = k.widget->palette();
            EXPECT_EQ(p.color(box ? QPalette::Base : QPalette::Window), k.background);
            // The foreground is read from the Active group by name, because two of the boxes are
            // disabled and would otherwise answer with their disabled colour. Line edits keep
            // their colours under Base and Text, labels under Window and WindowText.
            EXPECT_EQ(p.color(QPalette::Active, box ? QPalette::Text : QPalette::WindowText),
                      k.foreground);
        }
    }
    EXPECT_TRUE(window.text_box(1)->text().isEmpty());
    EXPECT_TRUE(window.text_box(3)->text().isEmpty());
    EXPECT_TRUE(window.text_box(1)->isReadOnly());
    EXPECT_FALSE(window.text_box(1)->hasFrame());
    EXPECT_EQ(window.text_box(2)->text(), "Text2");
}

TEST_F(GameWindow, TimersStartAtTheLoadsIntervalsAndOnePreciseTimerWakesTheWindow) {
    const std::array<int, kTimerCount> expected = {100, 250, 200, 225, 5000};
    ASSERT_TRUE(window.clock().running());
    for (int i = 0; i < kTimerCount; ++i) {
        const auto timer = static_cast<Timer>(i);
        EXPECT_EQ(window.interval(timer), expected[i]) << "Timer" << i + 1;
        // Right after the load each timer's first deadline equals its interval, so the clock
        // starts from zero: the second timer, at 250 ms, is due at 250.
        EXPECT_EQ(window.clock().deadline(timer), expected[i]) << "Timer" << i + 1;
    }
    EXPECT_TRUE(window.wake_timer().isActive());
    EXPECT_TRUE(window.wake_timer().isSingleShot());
    EXPECT_EQ(window.wake_timer().timerType(), Qt::PreciseTimer);
    // The single wake timer has to serve the earliest deadline, so it may wait no longer than the
    // shortest interval, 100 ms. Less is fine, as some time may have passed since the load.
    EXPECT_LE(window.wake_timer().interval(), expected[0]);
}

TEST_F(GameWindow, Text2HoldsTheFocusAndKeysReachTheGameFirstThenTheControl) {
    show();
    ASSERT_EQ(QApplication::focusWidget(), window.text_box(2));
    bool game_saw_it_first = false;
    // The slot runs while the box is taking in the character. If partie_lancee is already set at
    // that moment, the game was given the key before the control was.
    QObject::connect(window.text_box(2), &QLineEdit::textChanged,
                     [&] { game_saw_it_first = window.jeu().partie_lancee; });
    QTest::keyClick(window.text_box(2), Qt::Key_Q);
    EXPECT_TRUE(game_saw_it_first);
    EXPECT_TRUE(window.text_box(2)->text().contains('q'));
}

TEST_F(GameWindow, ArrowsSteerWhicheverControlHasTheFocus) {
    show();
    QTest::keyClick(window.text_box(2), Qt::Key_Left);
    EXPECT_EQ(window.jeu().dir_x, -1);
    // "Text2" has five characters and the cursor began after the last, at 5, so one step left
    // gives 4.
    EXPECT_EQ(window.text_box(2)->cursorPosition(), 4);  // the key went on to the box
    window.about_button()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window.about_button());
    QTest::keyClick(window.about_button(), Qt::Key_Down);
    EXPECT_EQ(window.jeu().dir_y, 1);
    // The target is asked for afresh because an arrow key can move the focus away from a button.
    // Shift is held to show that a modifier does not stop the steering.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(window.jeu().dir_x, 1);
}

TEST_F(GameWindow, EnterAndSpaceInTheTextBoxDoNotPressTheAboutButton) {
    show();
    bool clicked = false;
    QObject::connect(window.about_button(), &QPushButton::clicked, [&] { clicked = true; });
    QTest::keyClick(window.text_box(2), Qt::Key_Return);
    QTest::keyClick(window.text_box(2), Qt::Key_Space);
    EXPECT_FALSE(clicked);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(GameWindow, EnterPressesTheAboutButtonOnceTabOrAClickGaveItTheFocus) {
    show();
    int opened = 0;
    const QObject timers;  // a timer still pending when the test ends goes with it
    // Has to be armed before the key or click, since that call returns only once the box is
    // closed; the timer fires inside the box's own event loop. Firing with no box open does
    // nothing, and a leftover shot may close the next box early, but each box is still counted
    // once.
    const auto close_the_box_soon = [&] {
        QTimer::singleShot(50, &timers, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++opened;
                box->button(QMessageBox::Ok)->click();
            }
        });
    };
    const auto enter_on_the_focus = [&](Qt::Key enter) {
        window.activateWindow();  // the offscreen platform gives it back no focus of its own
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }));
        close_the_box_soon();
        QTest::keyClick(QApplication::focusWidget(), enter);
    };
    QTest::keyClick(window.text_box(2), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window.about_button());
    enter_on_the_focus(Qt::Key_Return);
    enter_on_the_focus(Qt::Key_Enter);
    EXPECT_EQ(opened, 2);

    // The counterpart: with the focus back in the text box Enter opens nothing, so the count stays
    // at 2 and the armed timer finds no box.
    window.text_box(2)->setFocus();
    enter_on_the_focus(Qt::Key_Return);
    EXPECT_EQ(opened, 2);
    close_the_box_soon();
    QTest::mouseClick(window.about_button(), Qt::LeftButton);
    EXPECT_EQ(opened, 3);
    enter_on_the_focus(Qt::Key_Return);
    EXPECT_EQ(opened, 4);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(GameWindow, EscapeClosesTheWindowAndEndsTheProgram) {
    show();
    QTest::keyClick(window.text_box(2), Qt::Key_Escape);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(GameWindow, TheBoardIsPaintedOnTheSurfaceAtLoad) {
    const QImage& s = window.surface();
    TileSet tiles;
    // Compares one board cell with a tile, pixel by pixel. Fully transparent tile pixels are
    // skipped, since there the surface shows whatever was painted below.
    const auto same_as = [&](Picture p, int c, int r) {
        const QImage& tile = tiles.picture(p);
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                const QRgb want = tile.pixel(x, y);
                if (qAlpha(want) != 0 && s.pixel(c * kTile + x, r * kTile + y) != want) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(same_as(Picture::Image_Mur, 1, 1));
    EXPECT_TRUE(same_as(Picture::Image_gomme_bleue, 2, 2));
    EXPECT_TRUE(same_as(Picture::image_gobix, 9, 2));
    EXPECT_TRUE(same_as(Picture::Image_bonus1, 8, 10));
    // Shows that same_as() can fail: this cell holds image_gobix, so the blue picture must not
    // match it.
    EXPECT_FALSE(same_as(Picture::Image_gomme_bleue, 9, 2));
    // The three lives in the band above the maze.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.pixel(48 + 32 * i + 16, 16), tiles.picture(Picture::image_gobix).pixel(16, 16));
    }
    // The icons start at x 48 and are 32 wide, so the third ends at 144. At 150 the band must be
    // plain blue, which rules out a fourth.
    EXPECT_EQ(s.pixel(150, 16), qRgb(0, 0, 255));
}

// The game's drawing area as the screen shows it now: on the offscreen platform, what has reached
// the window's backing store.
QImage on_screen(Form1& window) {
    return window.screen()
        ->grabWindow(window.winId(), 0, 0, kSurfaceWidth, kSurfaceHeight)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same area drawn afresh from the surface and the controls as they are now.
QImage drawn_afresh(Form1& window) {
    // grab() makes the window and its controls paint themselves again. A change that never asked
    // for a repaint therefore appears here but not in on_screen(), and comparing the two exposes
    // it.
    return window.grab(QRect(0, 0, kSurfaceWidth, kSurfaceHeight))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Pictures of different sizes give -1 instead of a count, so a test expecting 0 fails and no pixel
// is read out of range.
int differing_pixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return n;
}

// Shown, with its timer stopped so that only the test paints.
void show_still(Form1& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Stopped only after the wait for exposure, which handles events itself. The processEvents()
    // that follows delivers the paints still queued, so screen and surface agree when the test
    // begins.
    window.wake_timer().stop();
    QApplication::processEvents();
}

// The reserve-life icons shown in the band above the maze.
int lives_icons(const QImage& shown) {
    const QRgb face = TileSet().picture(Picture::image_gobix).pixel(16, 16);
    int n = 0;
    // Looks at the middle pixel of each place, x 64, 96, 128 and so on, and stops at the first
    // that is not the face. A gap therefore ends the count: with the first icon gone the result is
    // 0, even if others remain.
    while (n < 8 && shown.pixel((1 + n) * kTile + 16 + 16, 16) == face) {
        ++n;
    }
    return n;
}

TEST_F(GameWindow, WhatIsPaintedAndWrittenReachesTheScreen) {
    show_still(window);
    window.paint_picture(Picture::Image_tete2, 5 * kTile, 4 * kTile);
    // Floor over the third icon, whose left edge is at 3 * 32 + 16 = 112, so lives_icons() must
    // then find 2.
    window.paint_picture(Picture::Image_sol, 3 * kTile + 16, 0);
    window.set_text(TextBox::Text1, "1230");
    window.enable(TextBox::Text1);
    QApplication::processEvents();
    const QImage shown = on_screen(window);
    EXPECT_EQ(differing_pixels(shown.copy(5 * kTile, 4 * kTile, kTile, kTile),
                               window.surface().copy(5 * kTile, 4 * kTile, kTile, kTile)),
              0);
    EXPECT_EQ(lives_icons(shown), 2);
    EXPECT_EQ(differing_pixels(shown, drawn_afresh(window)), 0);
}

// A sound played to its end holds the game: whatever the sequence painted and wrote before it
// must already be on screen, and stays there, as the player sees the game stand still for it.
TEST(GameWindowScreen, ShowsEverythingPaintedBeforeABlockingSound) {
    struct Case {
        const char* sequence;
        std::function<void(Jeu&)> run;
        int icons_during_the_sound;
    };
    // Puts the first head on the player's cell and runs that head's timer handler directly, so the
    // capture happens at once and not after a wait for the clock.
    const auto caught = [](Jeu& jeu) {
        jeu.tetes[0].x = jeu.gobix_x;
        jeu.tetes[0].y = jeu.gobix_y;
        Timer2_Timer(jeu);
    };
    const Case cases[] = {
        {"a capture with lives left", caught, 2},
        {"a capture with none left",
         [&](Jeu& jeu) {
             // Written into the state without any painting, so the three icons drawn at load are
             // still there when the sound starts.
             jeu.vies = 0;
             caught(jeu);
         },
         3},
        {"a level cleared",
         [](Jeu& jeu) {
             // With as many eaten as the level holds, the player's next tick finds the level
             // cleared.
             jeu.gommes_mangees = static_cast<int16>(jeu.nb_gommes);
             Timer1_Timer(jeu);
         },
         3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sequence);
        RecordingSound sound;
        Form1 window(0, sound);
        show_still(window);
        // The score as the player's tick writes it just before, and a skull's last step.
        window.set_text(TextBox::Text1, "870");
        window.enable(TextBox::Text1);
        window.paint_picture(Picture::Image_tete3, 11 * kTile, 5 * kTile);
        int blocking = 0;
        sound.on_command = [&](std::string_view command) {
            // The callback runs inside the sequence, as the command is sent. Only commands ending
            // in " wait" hold the game. No events are processed before the screen is read, because
            // that would deliver late paints and hide the very lag this looks for.
            if (!command.ends_with(" wait")) {
                return;
            }
            ++blocking;
            const QImage shown = on_screen(window);
            EXPECT_EQ(lives_icons(shown), k.icons_during_the_sound);
            EXPECT_EQ(differing_pixels(shown, drawn_afresh(window)), 0)
                << "the screen lags behind the window";
        };
        k.run(window.jeu());
        // Also proves that the checks in the callback ran: without a blocking command they would
        // have been skipped and the case would pass empty.
        EXPECT_EQ(blocking, 1);
        // The sound plays on, the window's thread free: the screen still shows the game as the
        // sound found it, whatever the handler did after it.
        QApplication::processEvents();
        EXPECT_EQ(lives_icons(on_screen(window)), k.icons_during_the_sound);
    }
}

TEST_F(GameWindow, TheAboutBoxShowsTheCreditsAndTheGameStandsStillMeanwhile) {
    show();
    window.jeu().gobix_x = 6;
    window.jeu().gobix_y = 5;
    window.jeu().dir_x = 1;
    const Jeu before = window.jeu();
    QString text, title;
    bool has_ok = false;
    // The click below returns only when the box closes, so this shot is set first. It waits 700
    // ms, time for seven of Timer1's 100 ms ticks and at least two at 200, 225 and 250 ms, so a
    // game still running behind the box would have moved.
    QTimer::singleShot(700, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        has_ok = box->button(QMessageBox::Ok) != nullptr && box->buttons().size() == 1;
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(window.about_button(), Qt::LeftButton);
    EXPECT_EQ(title, "Un petit jeu sympa");
    EXPECT_EQ(text,
              "         Programmé par :\n        ÉQUIPE Gobix\n Kilto-Club - Octobre 1996 - ");
    EXPECT_TRUE(has_ok);
    EXPECT_EQ(window.jeu().gobix_x, before.gobix_x);
    EXPECT_EQ(window.jeu().tetes[0].x, before.tetes[0].x);
    EXPECT_EQ(window.jeu().tetes[1].pas_y, before.tetes[1].pas_y);
    EXPECT_FALSE(window.stands_still());
    EXPECT_TRUE(window.wake_timer().isActive());
}

TEST_F(GameWindow, AMinimisedWindowStandsStillAndMovesOnWhenShownAgain) {
    show();
    window.jeu().dir_x = -1;
    window.showMinimized();
    QApplication::processEvents();
    const Jeu before = window.jeu();
    // Six intervals of Timer1 and two or more of the next three, so ticks that went on while
    // minimised would show in the positions or step values below.
    QTest::qWait(600);
    EXPECT_EQ(window.jeu().gobix_x, before.gobix_x);
    EXPECT_EQ(window.jeu().pas_x, before.pas_x);
    EXPECT_EQ(window.jeu().tetes[0].x, before.tetes[0].x);
    EXPECT_EQ(window.jeu().tetes[0].pas_y, before.tetes[0].pas_y);
    window.showMaximized();
    QTest::qWait(600);
    // Without this the stillness above would prove little: the same wait in the same direction
    // does move the player once the window is back.
    EXPECT_NE(window.jeu().gobix_x, before.gobix_x);
}

// Waits, handling events, until head 1's timer has timed out `n` more times.
void wait_ticks(const TickLedger& ledger, int n) {
    // The goal is counted from the ticks already recorded, so calls can follow one another: with 3
    // on the ledger, a call for 3 more waits until there are 6.
    const std::size_t until = ledger.ticks.size() + n;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger.ticks.size() >= until; }, 5000));
}

TEST(GamePause, PAndPauseStopTheGameAndPlayOnWithNoTickLostOrDoubled) {
    RecordingSound sound;
    CountingWindow window(0, sound);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    TickLedger ledger(window);
    // Sends a key to whatever has the focus, then checks that the key itself made no head move;
    // heads may be painted only from their timers.
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(ledger.painted_since(), 0) << "a tick acted outside its timer";
    };
    wait_ticks(ledger, 3);
    press(Qt::Key_P);
    EXPECT_TRUE(window.paused());
    const Jeu at_pause = window.jeu();
    const auto skulls = window.skulls;
    const std::size_t ticks_at_pause = ledger.ticks.size();
    const playback::Millis clock_at_pause = window.clock().now();
    // Four of head 1's intervals, watched all through so that a tick fails the test at once.
    for (int i = 0; i < 20 && ledger.ticks.size() == ticks_at_pause; ++i) {
        QTest::qWait(50);
    }
    EXPECT_EQ(ledger.ticks.size(), ticks_at_pause) << "a timer ticked while paused";
    EXPECT_EQ(window.skulls, skulls) << "a head moved while paused";
    EXPECT_EQ(window.clock().now(), clock_at_pause);
    press(Qt::Key_Pause);
    EXPECT_FALSE(window.paused());
    wait_ticks(ledger, 3);
    // Pause and resume back to back, with no time between them for a tick, to catch a resume that
    // would drop or double the pending one.
    press(Qt::Key_P);
    press(Qt::Key_P);
    wait_ticks(ledger, 2);

    // Each tick is expected to paint one skull, a rule that a capture would upset, so the run
    // counts only if no life was lost.
    ASSERT_EQ(window.jeu().vies, at_pause.vies) << "a capture spoilt the count";
    EXPECT_EQ(ledger.ticks_while(true), 0);
    // The three waits asked for 3, 3 and 2 ticks, which makes at least 8 outside the pauses.
    EXPECT_GE(ledger.ticks_while(false), 8);
    for (std::size_t i = 0; i < ledger.ticks.size(); ++i) {
        // A count of 0 would be a tick that did nothing, 2 one that acted twice.
        EXPECT_EQ(ledger.ticks[i].painted, 1) << "tick " << i;
    }
    EXPECT_TRUE(window.wake_timer().isActive());
    // The pause keys are the window's own: the game did not see them, Text2 holds no "p".
    EXPECT_FALSE(window.jeu().partie_lancee);
    EXPECT_EQ(window.text_box(2)->text(), "Text2");
}

// The window is closed while a capture's tune holds the game: the close is heard at once, the
// tune stopped, and no tick acts once it is closed, however late the machine.
TEST(GameWindowClosed, NoTickActsOnceClosedDuringABlockingSound) {
    RecordingSound sound;
    CountingWindow window(0, sound);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    bool tune_sent = false;
    sound.on_command = [&](std::string_view command) {
        if (command.ends_with(" wait") && !tune_sent) {
            tune_sent = true;
            QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
            // The sleep handles no events, so the queued close stays queued while the intervals of
            // 100 to 250 ms run out. When the event loop turns again it finds the close and the
            // overdue ticks together, the hardest order for the window to get right.
            QTest::qSleep(300);  // every timer falls due
        }
    };
    // The capture's handler goes on after the tune is sent: the skulls it paints are counted.
    int skulls_after_capture = -1;
    // Declared after the variables the slot uses, so it is destroyed before them and takes the
    // connection with it.
    const QObject context;
    QObject::connect(&window, &Form1::ticked, &context, [&] {
        // Only the first tick reported after the tune was sent sets the baseline; -1 means none
        // has come yet.
        if (tune_sent && skulls_after_capture < 0) {
            skulls_after_capture = window.skulls_painted();
        }
    });
    window.jeu().tetes[1].x = window.jeu().gobix_x;  // head 2's next tick is a capture
    window.jeu().tetes[1].y = window.jeu().gobix_y;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    ASSERT_GE(skulls_after_capture, 0);
    // Long enough for each head to tick twice or more if a timer had outlived the window.
    QTest::qWait(600);
    EXPECT_EQ(window.skulls_painted(), skulls_after_capture) << "a tick acted on the closed window";
}

TEST_F(GameWindow, WhilePausedOnlyThePauseKeysAndEscapeAct) {
    show();
    QTest::keyClick(window.text_box(2), Qt::Key_P);
    ASSERT_TRUE(window.paused());
    // Besides a direction, a plain character and Return, the list has Tab: the focus must stay in
    // Text2, so keys are stopped before Qt can move it.
    for (const Qt::Key key :
         {Qt::Key_Left, Qt::Key_Up, Qt::Key_Space, Qt::Key_A, Qt::Key_Return, Qt::Key_Tab}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), window.text_box(2)) << key;
    }
    EXPECT_EQ(window.jeu().dir_x, 0);
    EXPECT_EQ(window.jeu().dir_y, 0);
    EXPECT_FALSE(window.jeu().partie_lancee);
    EXPECT_EQ(window.text_box(2)->text(), "Text2");
    // Held down, P does not flicker the pause on and off.
    QTest::keyPress(window.text_box(2), Qt::Key_P);
    // The last argument marks the event as an auto-repeat. The real press before it ended the
    // pause, and the repeat must not start another.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"), true);
    QApplication::sendEvent(window.text_box(2), &repeat);
    EXPECT_FALSE(window.paused());
    QTest::keyRelease(window.text_box(2), Qt::Key_P);
    QTest::keyClick(window.text_box(2), Qt::Key_Left);
    EXPECT_EQ(window.jeu().dir_x, -1) << "playing again, the keys act again";
    QTest::keyClick(window.text_box(2), Qt::Key_Pause);
    QTest::keyClick(window.text_box(2), Qt::Key_Escape);
    EXPECT_TRUE(ended);
}

TEST_F(GameWindow, ThePauseSignStandsOverTheBoardNeverInIt) {
    show_still(window);
    const QImage board = window.surface().copy();
    const QRect sign = sign_rect(frontend::kPauseSign, window.zoom());
    // Counts pure yellow and pure red inside the sign. QRect's bottom() and right() are the last
    // row and column within it, hence the <= in both loops.
    const auto sign_pixels = [&](const QImage& shown) {
        int yellow = 0, red = 0;
        for (int y = sign.top(); y <= sign.bottom(); ++y) {
            for (int x = sign.left(); x <= sign.right(); ++x) {
                yellow += shown.pixel(x, y) == qRgb(255, 255, 0);
                red += shown.pixel(x, y) == qRgb(255, 0, 0);
            }
        }
        return std::pair(yellow, red);
    };
    QTest::keyClick(window.text_box(2), Qt::Key_P);
    QApplication::processEvents();
    const auto [yellow, red] = sign_pixels(on_screen(window));
    EXPECT_GT(yellow, sign.width() * sign.height() / 10) << "the rim and the letters";
    EXPECT_GT(red, sign.width() * sign.height() / 2) << "the panel";
    EXPECT_EQ(differing_pixels(window.surface(), board), 0) << "the sign went into the board";
    // What the game paints under the sign stays under it.
    window.paint_picture(Picture::Image_tete2, sign.center().x() - 16, sign.center().y() - 16);
    QApplication::processEvents();
    EXPECT_EQ(sign_pixels(on_screen(window)), std::pair(yellow, red));

    QTest::keyClick(window.text_box(2), Qt::Key_P);
    QApplication::processEvents();
    const QImage shown = on_screen(window);
    // Held against the surface as it is now, not the earlier copy, because the skull painted under
    // the sign should have come into view.
    EXPECT_EQ(differing_pixels(shown.copy(sign), window.surface().copy(sign)), 0)
        << "the sign stayed after the pause";
}

// M mutes and unmutes from any control, reaching neither the game nor Text2; the small sign
// stands over the board's top row while muted, never in the board's surface.
TEST_F(GameWindow, MMutesAndShowsItsSignOverTheBoard) {
    show_still(window);
    const QImage board = window.surface().copy();
    const QRect sign = sign_rect(frontend::kGameMuteSign, window.zoom());
    QTest::keyClick(window.text_box(2), Qt::Key_M);
    ASSERT_TRUE(sound.muted());
    QApplication::processEvents();
    // More than two full rows' worth of pixels must differ, so a few stray ones do not pass for a
    // sign.
    EXPECT_GT(differing_pixels(on_screen(window).copy(sign), board.copy(sign)), sign.width() * 2)
        << "no sign while muted";
    EXPECT_EQ(differing_pixels(window.surface(), board), 0) << "the sign went into the board";
    // The second M comes from the button, to show that unmuting does not depend on Text2 having
    // the focus.
    window.about_button()->setFocus();
    QTest::keyClick(window.about_button(), Qt::Key_M);
    EXPECT_FALSE(sound.muted());
    QApplication::processEvents();
    EXPECT_EQ(differing_pixels(on_screen(window).copy(sign), window.surface().copy(sign)), 0)
        << "the sign stayed after sounding again";
    EXPECT_FALSE(window.jeu().partie_lancee) << "M reached the game";
    EXPECT_EQ(window.text_box(2)->text(), "Text2");
}

}  // namespace
}  // namespace gobix::testing

namespace gobix::testing {
namespace {

TEST(Identity, TellsQtTheProgramsNameVersionAndIcon) {
    identify_application();
    EXPECT_EQ(QApplication::applicationName(), "GOBIX_KT2");
    EXPECT_EQ(QApplication::applicationVersion(), "1.00");
    // The application id on Wayland: the desktop entry org.kiltoclub.Gobix.desktop.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.kiltoclub.Gobix");
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
}

// Run with QT_SCALE_FACTOR=2 (see tests/CMakeLists.txt): every board pixel becomes a sharp 2 x 2
// block on screen.
TEST(HighDensity, TheBoardScalesWithTheScreenWithoutSmoothing) {
    RecordingSound sound;
    Form1 window(0, sound);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // At any other ratio the 2 x 2 blocks do not exist, so the test is skipped, not failed.
    if (window.devicePixelRatio() != 2) {
        GTEST_SKIP() << "needs a device pixel ratio of 2, not " << window.devicePixelRatio();
    }
    // grab() takes its area in logical pixels and returns device pixels, so 640 x 448 comes back
    // as 1280 x 896.
    const QImage shown = window.grab(QRect(0, 0, 640, 448)).toImage();
    ASSERT_EQ(shown.size(), QSize(1280, 896));
    const QImage& board = window.surface();
    for (int y = 32; y < 64; ++y) {  // the wall at the top-left cell, where colours change often
        for (int x = 32; x < 96; ++x) {
            const QRgb want = board.pixel(x, y);
            // Board pixel (32, 32) covers (64, 64) to (65, 65) on screen. Checking two opposite
            // corners is enough to notice blending with a neighbour, which would tint at least one
            // of them where colours change.
            ASSERT_EQ(shown.pixel(2 * x, 2 * y), want);
            ASSERT_EQ(shown.pixel(2 * x + 1, 2 * y + 1), want);
        }
    }
}

}  // namespace
}  // namespace gobix::testing
