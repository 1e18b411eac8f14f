// Both desktop windows drawn from the design's table (frontend/window_design.h), at a zoom of 1
// and at a zoom with the design centred in a larger window: every control at its design
// rectangle with its text and font, the tab order, and the signs at their design places.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <span>

#include "frontend/window_design.h"
#include "pictures/surface.h"
#include "recording_sound.h"
#include "shell/design_controls.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/zoom.h"

namespace gobix::testing {
namespace {

// The sizes a window is shown at: the design alone (zoom 1), and twice the design with room
// around it, so that the design stands away from the window's corner.
const QSize kSizes[] = {{640, 461}, {1400, 1000}};

void show_sized(QWidget& window, QSize size) {
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(QRect(QPoint(), size));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.size(), size);
}

QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString shown_text(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        return button->text();
    }
    return qobject_cast<const QLineEdit*>(w)->text();
}

void expect_as_designed(const QWidget& window, std::span<const frontend::Control> table,
                        const Zoom& zoom) {
    for (const frontend::Control& c : table) {
        SCOPED_TRACE(std::string(c.name));
        const auto* w = window.findChild<QWidget*>(text_of(c.name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(w, nullptr);
        const frontend::DesignRect p = c.pixels();
        EXPECT_EQ(w->geometry(), zoom.pixels({p.left, p.top, p.width, p.height}));
        EXPECT_EQ(shown_text(w), text_of(c.text));
        EXPECT_EQ(w->isEnabled(), c.enabled);
        if (c.points > 0) {
            EXPECT_DOUBLE_EQ(w->font().pointSizeF(), c.points * zoom.scale());
            EXPECT_EQ(w->font().bold(), c.bold);
        }
        if (c.own_colours) {
            const bool box = c.kind == frontend::ControlKind::text_box;
            const QPalette& palette = w->palette();
            EXPECT_EQ(palette.color(box ? QPalette::Base : QPalette::Window), colour(c.background));
            EXPECT_EQ(palette.color(QPalette::Active, box ? QPalette::Text : QPalette::WindowText),
                      colour(c.foreground));
        }
    }
}

TEST(Design, TheGameWindowsControlsStandAtTheTablesRectangles) {
    for (const QSize size : kSizes) {
        SCOPED_TRACE(size.width());
        RecordingSound sound;
        Form1 window(0, sound);
        show_sized(window, size);
        expect_as_designed(window, frontend::kGameControls, window.zoom());
    }
}

TEST(Design, TheTitleWindowsControlsStandAtTheTablesRectangles) {
    for (const QSize size : kSizes) {
        SCOPED_TRACE(size.width());
        RecordingSound sound;
        Form2 window(sound);
        show_sized(window, size);
        expect_as_designed(window, frontend::kTitleControls, window.zoom());
    }
}

// Tab from Text2 goes round the controls that take the focus in the table's order once the
// score boxes are enabled: Text1 (0), Text2 (2), Text3 (4), "KC" (5).
TEST(Design, TabGoesRoundTheGameWindowInTheTablesOrder) {
    RecordingSound sound;
    Form1 window(0, sound);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    window.enable(TextBox::Text1);
    window.enable(TextBox::Text3);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window.text_box(2));
    const QWidget* expected[] = {window.text_box(3), window.about_button(), window.text_box(1),
                                 window.text_box(2)};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

// The yellow of a sign's letters, counted inside and outside its place: all of it inside.
std::pair<int, int> yellow_inside_and_out(const QImage& shown, QRect place) {
    int inside = 0, outside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == qRgb(255, 255, 0)) {
                (place.contains(x, y) ? inside : outside) += 1;
            }
        }
    }
    return {inside, outside};
}

// Where the table puts `sign` at `zoom`, with the pause sign's shadow.
QRect designed(const frontend::Sign& sign, const Zoom& zoom) {
    const frontend::DesignRect p = sign.place;
    const int shadow = sign.name == frontend::kPauseSign.name ? frontend::kPauseShadow : 0;
    return zoom.pixels({p.left, p.top, p.width + shadow, p.height + shadow});
}

// The pixels that differ between two grabs of a window, inside `place` and outside it.
std::pair<int, int> changed_inside_and_out(const QImage& before, const QImage& after, QRect place) {
    int inside = 0, outside = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                (place.contains(x, y) ? inside : outside) += 1;
            }
        }
    }
    return {inside, outside};
}

QImage grabbed(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A grab with `place` painted black, for what a comparison leaves out.
QImage without(QImage shown, QRect place) {
    QPainter(&shown).fillRect(place, Qt::black);
    return shown;
}

// "SON COUPÉ" on either window and "PAUSE" on the game window show at their design places at
// the window's zoom, wherever the design stands in the window.
TEST(Design, TheSignsShowAtTheirDesignPlacesAtEachZoom) {
    for (const QSize size : kSizes) {
        SCOPED_TRACE(size.width());
        RecordingSound sound;
        Form1 game(0, sound);
        show_sized(game, size);
        game.wake_timer().stop();
        // The yellow already shown ("SCORE") counts as outside both before and after.
        const int yellow_before = yellow_inside_and_out(grabbed(game), QRect()).second;
        const QImage sounding = grabbed(game);
        QTest::keyClick(game.text_box(2), Qt::Key_M);
        ASSERT_TRUE(sound.muted());
        const QRect mute = designed(frontend::kGameMuteSign, game.zoom());
        const QImage muted = grabbed(game);
        const auto [muted_in, muted_out] = yellow_inside_and_out(muted, mute);
        EXPECT_GT(muted_in, mute.height());
        EXPECT_EQ(muted_out, yellow_before);
        EXPECT_EQ(changed_inside_and_out(sounding, muted, mute).second, 0);
        QTest::keyClick(game.text_box(2), Qt::Key_M);

        // Paused, the line under the board says how to share the game: no part of the sign.
        const QRect share_line = game.zoom().pixels({0, kSurfaceHeight, kGameWindowContent.width(),
                                                     kGameWindowContent.height() - kSurfaceHeight});
        const QImage playing = without(grabbed(game), share_line);
        const int yellow_playing = yellow_inside_and_out(playing, QRect()).second;
        QTest::keyClick(game.text_box(2), Qt::Key_P);
        ASSERT_TRUE(game.paused());
        const QRect pause = designed(frontend::kPauseSign, game.zoom());
        const QImage paused = without(grabbed(game), share_line);
        const auto [paused_in, paused_out] = yellow_inside_and_out(paused, pause);
        EXPECT_GT(paused_in, pause.width() * 2);
        EXPECT_EQ(paused_out, yellow_playing);
        // Its shadow too stays in its place: nothing else of the window changed.
        EXPECT_EQ(changed_inside_and_out(playing, paused, pause).second, 0);
        game.close();

        Form2 title(sound);
        show_sized(title, size);
        title.timer1().stop();
        const int title_before = yellow_inside_and_out(grabbed(title), QRect()).second;
        QTest::keyClick(title.go_button(), Qt::Key_M);
        ASSERT_TRUE(sound.muted());
        const QRect title_mute = designed(frontend::kTitleMuteSign, title.zoom());
        const auto [title_in, title_out] = yellow_inside_and_out(grabbed(title), title_mute);
        EXPECT_GT(title_in, title_mute.height());
        EXPECT_EQ(title_out, title_before);
    }
}

}  // namespace
}  // namespace gobix::testing
