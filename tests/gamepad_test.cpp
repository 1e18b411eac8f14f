// Gamepads through SDL's virtual joystick: no hardware needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "recording_sound.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/gamepad.h"
#include "shell/keys.h"
#include "virtual_pad.h"

namespace gobix::testing {
namespace {

using P = PadPress;

// A gamepad watcher that keeps what it was pressed with.
class PadPresses : public ::testing::Test {
  protected:
    JoystickSupport joysticks;
    std::vector<PadPress> pressed;
    Gamepad gamepad{[this](PadPress p) { pressed.push_back(p); }};
};

TEST_F(PadPresses, NoPadPressesNothingAndIsLookedForOnceASecond) {
    gamepad.poll();
    EXPECT_EQ(gamepad.pads(), 0);
    EXPECT_EQ(gamepad.poll_interval(), 1000);
    EXPECT_TRUE(pressed.empty());
}

TEST_F(PadPresses, EachButtonPressesItsArrowSpaceOrStartOncePerPress) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    gamepad.poll();
    ASSERT_EQ(gamepad.pads(), 1);
    EXPECT_EQ(gamepad.poll_interval(), 20);
    struct Case {
        int button;
        std::vector<PadPress> pressed;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {P::Left}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {P::Right}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {P::Up}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {P::Down}},
        {SDL_CONTROLLER_BUTTON_A, {P::South}},
        {SDL_CONTROLLER_BUTTON_START, {P::Start}},
        {SDL_CONTROLLER_BUTTON_B, {}},
        {SDL_CONTROLLER_BUTTON_X, {}},
        {SDL_CONTROLLER_BUTTON_Y, {}},
        {SDL_CONTROLLER_BUTTON_BACK, {}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(c.button)));
        pressed.clear();
        pad.set_button(c.button, true);
        gamepad.poll();
        gamepad.poll();  // held down: no second press
        pad.set_button(c.button, false);
        gamepad.poll();
        EXPECT_EQ(pressed, c.pressed);
    }
    // A press and release between two looks still counts, once.
    pressed.clear();
    pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    SDL_GameControllerUpdate();
    pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    gamepad.poll();
    EXPECT_EQ(pressed, std::vector<PadPress>{P::Up});
}

TEST_F(PadPresses, TheLeftStickHeldPastHalfTravelPressesOnce) {
    VirtualPad pad;
    gamepad.poll();
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    for (int i = 0; i < 5; ++i) {
        gamepad.poll();
    }
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -15000);  // wobbles back, not into the dead zone
    gamepad.poll();
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -31000);
    gamepad.poll();
    EXPECT_EQ(pressed, std::vector<PadPress>{P::Left});
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    gamepad.poll();
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000);  // the right stick is not used
    pad.set_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
    gamepad.poll();
    EXPECT_EQ(pressed, (std::vector<PadPress>{P::Left, P::Down}));
}

TEST_F(PadPresses, PadsComeAndGoWhileTheGameRuns) {
    {
        VirtualPad pad;
        gamepad.poll();
        EXPECT_EQ(gamepad.pads(), 1);
        VirtualPad second(2);
        gamepad.poll();
        EXPECT_EQ(gamepad.pads(), 2);
        second.set_button(SDL_CONTROLLER_BUTTON_A, true);
        gamepad.poll();
    }
    gamepad.poll();
    EXPECT_EQ(gamepad.pads(), 0);
    EXPECT_EQ(gamepad.poll_interval(), 1000);
    VirtualPad again;
    gamepad.poll();
    again.set_button(SDL_CONTROLLER_BUTTON_START, true);
    gamepad.poll();
    EXPECT_EQ(pressed, (std::vector<PadPress>{P::South, P::Start}));
}

TEST(PadMappings, SdlGameControllerConfigIsHonoured) {
    // This pad's mapping says its button 1 is the south button and its button 0 is Start. SDL
    // reads the variable when its joystick support starts, after the probe has gone.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    {
        VirtualPad probe(7);
        const std::string mapping = probe.guid() + ",remapped pad,a:b1,start:b0,platform:Linux,";
        setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    std::vector<PadPress> pressed;
    {
        Gamepad gamepad([&](PadPress p) { pressed.push_back(p); });
        VirtualPad pad(7);
        gamepad.poll();
        pad.set_button(1, true);
        gamepad.poll();
        pad.set_button(0, true);
        gamepad.poll();
    }
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    EXPECT_EQ(pressed, (std::vector<PadPress>{P::South, P::Start}));
}

// The mappings read from SDL_GAMECONTROLLERCONFIG_FILE at start-up reach SDL through the
// watcher, as SDL would have added that file's.
TEST(PadMappings, TheCheckedMappingFileIsHonoured) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    std::string mappings;
    {
        VirtualPad probe(8);
        mappings = "# a comment\n" + probe.guid() + ",file pad,a:b1,start:b0,platform:Linux,\n" +
                   probe.guid() + ",other system,a:b2,start:b3,platform:Windows,\n";
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    std::vector<PadPress> pressed;
    {
        Gamepad gamepad([&](PadPress p) { pressed.push_back(p); }, mappings);
        VirtualPad pad(8);
        gamepad.poll();
        pad.set_button(1, true);
        gamepad.poll();
        pad.set_button(0, true);
        gamepad.poll();
    }
    EXPECT_EQ(pressed, (std::vector<PadPress>{P::South, P::Start}));
}

// Waits, handling events, until `done` holds or `ms` have passed.
template <class F>
bool wait_until(F done, int ms = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QTest::qWait(5);
    }
    return done();
}

// Keeps the codes of the key presses that reach a window's controls, each press once (a press
// that a control leaves to its parent is the same event again).
class KeyRecorder : public QObject {
  public:
    explicit KeyRecorder(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~KeyRecorder() override { qApp->removeEventFilter(this); }
    std::vector<int> codes;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            last_ = nullptr;  // the next press is a new one, wherever it lies
        }
        if (event->type() == QEvent::KeyPress && event != last_ && watched->isWidgetType() &&
            (watched == &window_ || window_.isAncestorOf(static_cast<QWidget*>(watched)))) {
            last_ = event;
            codes.push_back(virtual_key_code(static_cast<QKeyEvent*>(event)->key()));
        }
        return false;
    }

  private:
    QWidget& window_;
    QEvent* last_ = nullptr;
};

class PadInWindows : public ::testing::Test {
  protected:
    // Presses and releases a button of the pad and lets the windows act on it.
    void tap(int button) {
        pad.set_button(button, true);
        gamepad.poll();
        pad.set_button(button, false);
        gamepad.poll();
        QApplication::processEvents();
    }
    // A credits box still open `ms` from now is closed and counted, so that a test whose box
    // never closes fails instead of hanging.
    void close_box_after(int ms) {
        QTimer::singleShot(ms, &deadline_, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes_left_open;
                box->done(0);
            }
        });
    }
    JoystickSupport joysticks;
    RecordingSound sound;
    Gamepad gamepad{press_in_windows};
    VirtualPad pad;
    int boxes_left_open = 0;

  private:
    QObject deadline_;
};

TEST_F(PadInWindows, TheGamesKeyHandlerGetsTheArrowsAndSpaceAsFromTheKeyboard) {
    Form1 game(0, sound);
    bool ended = false;
    game.end_program = [&] { ended = true; };
    game.setWindowModality(Qt::ApplicationModal);
    game.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
    gamepad.poll();
    KeyRecorder keys(game);
    struct Case {
        int button;
        int code;
        int dir_x, dir_y;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 37, -1, 0}, {SDL_CONTROLLER_BUTTON_DPAD_UP, 38, 0, -1},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 39, 1, 0}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 40, 0, 1},
        {SDL_CONTROLLER_BUTTON_A, 32, 0, 0},
    };
    for (const Case& c : cases) {
        keys.codes.clear();
        tap(c.button);
        EXPECT_EQ(keys.codes, std::vector<int>{c.code});
        EXPECT_EQ(game.jeu().dir_x, c.dir_x) << c.code;
        EXPECT_EQ(game.jeu().dir_y, c.dir_y) << c.code;
        EXPECT_TRUE(game.jeu().partie_lancee);
    }
    // The stick, held past half travel over many looks, presses once.
    keys.codes.clear();
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    for (int i = 0; i < 10; ++i) {
        gamepad.poll();
    }
    EXPECT_EQ(keys.codes, std::vector<int>{39});
    EXPECT_EQ(game.jeu().dir_x, 1);
    // No button of the pad ends the program or closes the game window.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        if (b != SDL_CONTROLLER_BUTTON_START) {
            tap(b);
        }
    }
    EXPECT_FALSE(ended);
    EXPECT_TRUE(game.isVisible());
}

TEST_F(PadInWindows, StartPressesKcAndTheSouthButtonOrStartClosesTheCreditsBox) {
    Form1 game(0, sound);
    game.setWindowModality(Qt::ApplicationModal);
    game.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
    gamepad.poll();
    const auto box_open = [] {
        return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    };
    for (int closer : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}) {
        bool opened = false;
        bool open_after_the_arrows = false;
        QTimer::singleShot(200, [&] {
            // In the credits box's own event loop: the game stands still, the pad still works.
            opened = box_open();
            const Tete head = game.jeu().tetes[0];
            QTest::qWait(300);
            const Tete now = game.jeu().tetes[0];
            EXPECT_EQ(std::tie(now.x, now.y, now.pas_x, now.pas_y),
                      std::tie(head.x, head.y, head.pas_x, head.pas_y));
            // The D-pad never closes it; the stick neither.
            for (int arrow : {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                              SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN}) {
                tap(arrow);
            }
            pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
            gamepad.poll();
            pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
            gamepad.poll();
            QTest::qWait(50);  // a queued click would have closed it by now
            open_after_the_arrows = box_open();
            tap(closer);
        });
        close_box_after(5000);
        tap(SDL_CONTROLLER_BUTTON_START);  // returns once the box is closed
        EXPECT_TRUE(wait_until([&] { return opened && !box_open(); }));
        EXPECT_TRUE(open_after_the_arrows);
        EXPECT_EQ(boxes_left_open, 0) << "the credits box did not close";
        EXPECT_EQ(QApplication::activeModalWidget(), &game);
        EXPECT_TRUE(game.isVisible());
    }
}

TEST_F(PadInWindows, APausedGameWindowTakesNoPress) {
    Form1 game(0, sound);
    game.setWindowModality(Qt::ApplicationModal);
    game.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
    game.activateWindow();
    gamepad.poll();
    QTest::keyClick(game.text_box(2), Qt::Key_P);
    ASSERT_TRUE(game.paused());
    KeyRecorder keys(game);
    close_box_after(3000);
    for (int button : {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_UP,
                       SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}) {
        tap(button);
    }
    QTest::qWait(50);  // a queued click on "KC" would have opened the credits box by now
    EXPECT_TRUE(keys.codes.empty());
    EXPECT_EQ(std::tie(game.jeu().dir_x, game.jeu().dir_y), std::tuple(0, 0));
    EXPECT_FALSE(game.jeu().partie_lancee);
    EXPECT_EQ(boxes_left_open, 0) << "Start opened the credits box on a paused game";
    EXPECT_TRUE(game.paused()) << "no button plays on";
    QTest::keyClick(game.text_box(2), Qt::Key_P);
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(game.jeu().dir_x, -1);
}

TEST_F(PadInWindows, OnTheTitleWindowTheSouthButtonOrStartPressesGo) {
    Form2 title(sound);
    title.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
    gamepad.poll();
    int games = 0;
    title.on_game_window = [&](Form1& game) {
        ++games;
        QTimer::singleShot(50, &game, [&game] { game.close(); });
    };
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // the arrows do nothing here
    EXPECT_EQ(games, 0);
    tap(SDL_CONTROLLER_BUTTON_A);
    wait_until([&] { return games == 1 && QApplication::activeModalWidget() == nullptr; });
    EXPECT_EQ(games, 1);
    tap(SDL_CONTROLLER_BUTTON_START);
    wait_until([&] { return games == 2 && QApplication::activeModalWidget() == nullptr; });
    EXPECT_EQ(games, 2);
}

}  // namespace
}  // namespace gobix::testing
