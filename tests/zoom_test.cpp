#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "recording_sound.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/zoom.h"

namespace gobix::testing {
namespace {

TEST(Zoom, IsTheLargestWholeFactorAtWhichTheGameWindowFitsTheScreen) {
    struct Case {
        QSize available;
        int k;
    };
    const Case cases[] = {
        {{800, 600}, 1},   {{1280, 1024}, 1}, {{1300, 922}, 2},  {{1299, 1200}, 1},
        {{1920, 1080}, 2}, {{1920, 1040}, 2}, {{1950, 1383}, 3}, {{2560, 1440}, 3},
        {{3840, 2160}, 4}, {{640, 480}, 1},   {{0, 0}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zoom_for(c.available), c.k) << c.available.width() << "x" << c.available.height();
    }
}

TEST(Zoom, EnlargesByRepeatingEachPixelIntoABlock) {
    QImage small(3, 2, QImage::Format_ARGB32);
    for (int i = 0; i < 6; ++i) {
        small.setPixel(i % 3, i / 3, qRgba(40 * i, 255 - 40 * i, 7 * i, i == 4 ? 0 : 255));
    }
    const QImage big = enlarge(small, 3);
    ASSERT_EQ(big.size(), QSize(9, 6));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 9; ++x) {
            ASSERT_EQ(big.pixel(x, y), small.pixel(x / 3, y / 3)) << x << "," << y;
        }
    }
}

// Every control of a window at zoom k stands at k times its place at zoom 1, with k times the
// point size.
void expect_controls_scaled(QWidget& at1, QWidget& atk, int k) {
    const QList<QWidget*> ones = at1.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QList<QWidget*> ks = atk.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(ones.size(), ks.size());
    ASSERT_GE(ones.size(), 6);
    for (int i = 0; i < ones.size(); ++i) {
        SCOPED_TRACE(ones[i]->metaObject()->className());
        const QRect g = ones[i]->geometry();
        EXPECT_EQ(ks[i]->geometry(), QRect(g.topLeft() * k, g.size() * k));
        EXPECT_DOUBLE_EQ(ks[i]->font().pointSizeF(), ones[i]->font().pointSizeF() * k);
    }
}

class ZoomedGameWindow : public ::testing::TestWithParam<int> {};

TEST_P(ZoomedGameWindow, ShowsEverythingKTimesLargerAndTheBoardByPixelRepetition) {
    const int k = GetParam();
    RecordingSound sound;
    Form1 at1(0, sound, nullptr, 1);
    Form1 window(0, sound, nullptr, k);
    EXPECT_EQ(window.zoom(), k);
    expect_controls_scaled(at1, window, k);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The maze, rows and columns 1 to 13 and 15, as the rules painted it, enlarged.
    const QImage& board = window.surface();
    const QImage shown = window.grab(QRect(32 * k, 32 * k, 480 * k, 416 * k)).toImage();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            ASSERT_EQ(shown.pixel(x, y), board.pixel(32 + x / k, 32 + y / k)) << x << "," << y;
        }
    }
}

TEST_P(ZoomedGameWindow, ItsNormalSizeHoldsItsWholeContent) {
    const int k = GetParam();
    RecordingSound sound;
    Form1 window(0, sound, nullptr, k);
    const QSize normal = window.normalGeometry().size();
    EXPECT_GE(normal.width(), 650 * k);
    EXPECT_GE(normal.height(), 461 * k);
}

INSTANTIATE_TEST_SUITE_P(Zoom, ZoomedGameWindow, ::testing::Values(2, 3, 4));

TEST(ZoomedTitleWindow, ItsControlsFontsFaceAndScrollAreKTimesLarger) {
    constexpr int k = 3;
    RecordingSound sound;
    Form2 at1(sound, nullptr, 1);
    Form2 title(sound, nullptr, k);
    expect_controls_scaled(at1, title, k);
    EXPECT_GE(title.normalGeometry().width(), 672 * k);
    EXPECT_GE(title.normalGeometry().height(), 453 * k);
    const QImage face1 = at1.image1()->pixmap().toImage();
    const QImage face = title.image1()->pixmap().toImage();
    ASSERT_EQ(face.size(), face1.size() * k);
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            ASSERT_EQ(face.pixel(x, y), face1.pixel(x / k, y / k));
        }
    }
    std::vector<int> lefts;
    for (int tick = 1; tick <= 161; ++tick) {
        title.Timer1_Timer();
        lefts.push_back(title.image1()->x());
        EXPECT_EQ(title.image1()->y(), 300 * k);
    }
    EXPECT_EQ(lefts[0], 4 * k);
    EXPECT_EQ(lefts[159], 640 * k);
    EXPECT_EQ(lefts[160], 0);
}

TEST(ZoomedTitleWindow, OpensItsGameWindowsAtItsOwnZoom) {
    RecordingSound sound;
    Form2 title(sound, nullptr, 2);
    int zoom = 0;
    title.on_game_window = [&](Form1& game) {
        zoom = game.zoom();
        QTimer::singleShot(0, &game, [&game] { game.close(); });
    };
    title.Command1_Click();
    EXPECT_EQ(zoom, 2);
}

}  // namespace
}  // namespace gobix::testing
