#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>

#include "recording_sound.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/shown_board.h"
#include "shell/zoom.h"

namespace gobix::testing {
namespace {

// The inside of a maximized window on a screen: openbox's title bar takes 19 rows.
QSize maximized_on(int width, int height) {
    return {width, height - 19};
}

TEST(Zoom, IsTheLargestWholeFactorOrElseTheFractionAtWhichTheDesignFits) {
    struct Case {
        QSize client;
        double zoom;
    };
    const Case cases[] = {
        {maximized_on(800, 600), 1.25},          // the width decides
        {maximized_on(1280, 1024), 2},           // Text2 may fall off the right edge
        {maximized_on(1366, 768), 749.0 / 461},  // fills the height
        {maximized_on(1600, 900), 881.0 / 461},  //
        {maximized_on(1920, 1080), 2},           //
        {maximized_on(2560, 1440), 3},           //
        {maximized_on(3840, 2160), 4},           //
        {{1280, 922}, 2},
        {{1279, 1024}, 1279.0 / 640},
        {{1300, 921}, 921.0 / 461},
        {{1920, 1383}, 3},
        {{640, 461}, 1},
        {{640, 300}, 1},
        {{0, 0}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(zoom_for(c.client), c.zoom)
            << c.client.width() << "x" << c.client.height();
    }
}

// A screen 906 to 921 pixels tall holds the title window's design at zoom 2 (its "GO !" reaches
// row 453) but not the game window's (Text2 reaches row 461): both windows take the same fraction,
// at which the game window fits.
TEST(Zoom, AScreenTooShortForTwiceTheGameWindowGetsAFractionBothWindowsShare) {
    RecordingSound sound;
    for (int height = 906; height <= 921; ++height) {
        SCOPED_TRACE(height);
        const double zoom = zoom_for({1920, height});
        EXPECT_LT(zoom, 2);
        EXPECT_LE(std::lround(461 * zoom), height);
        EXPECT_GE(std::lround(461 * zoom), height - 1);
    }
    Form2 title(sound);
    Form1 game(0, sound, &title);
    for (QWidget* window : {static_cast<QWidget*>(&title), static_cast<QWidget*>(&game)}) {
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(1920, 0, 1920, 915);  // on the second test screen
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    EXPECT_EQ(title.size(), QSize(1920, 915));
    EXPECT_DOUBLE_EQ(title.zoom().scale(), 915.0 / 461);
    EXPECT_EQ(title.zoom(), game.zoom());
}

TEST(Zoom, CentresTheDesignWhereTheArithmeticSays) {
    struct Case {
        QSize client;
        QPoint origin;
    };
    const Case cases[] = {
        {{1920, 1061}, {(1920 - 1280) / 2, (1061 - 922) / 2}},
        {{1366, 749}, {(1366 - 1040) / 2, 0}},  // 640 * 749 / 461 = 1039.8
        {{1280, 1005}, {0, (1005 - 922) / 2}},
        {{3840, 2160}, {(3840 - 2560) / 2, (2160 - 1844) / 2}},
        {{640, 461}, {0, 0}},
        {{600, 400}, {0, 0}},  // never past the top or left edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zoom::fitting(c.client).origin(), c.origin)
            << c.client.width() << "x" << c.client.height();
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
    const QImage part = enlarge(small, QRect(1, 1, 2, 1), 2);
    ASSERT_EQ(part.size(), QSize(4, 2));
    EXPECT_EQ(part.pixel(0, 1), small.pixel(1, 1));
    EXPECT_EQ(part.pixel(3, 0), small.pixel(2, 1));
}

// Where a window stands un-maximized: at its design place from the corner of its screen's free
// area, as large as its content, kept inside that area.
TEST(Zoom, TheNormalPlaceIsOnTheWindowsOwnScreen) {
    struct Case {
        double zoom;
        QRect available;
        QRect normal;
    };
    const QRect design(1500, 1920, 7440, 4800);  // the game window's: (100, 128), 496 by 320
    const Case cases[] = {
        {1, {0, 0, 800, 600}, {100, 128, 650, 461}},
        {2, {0, 0, 2560, 1440}, {200, 256, 1300, 922}},
        {2, {1920, 0, 2560, 1440}, {2120, 256, 1300, 922}},               // a second monitor
        {2, {1920, 24, 2560, 1416}, {2120, 280, 1300, 922}},              // with a panel at its top
        {2, {0, 0, 1920, 1080}, {200, 1080 - 922, 1300, 922}},            // moved up to stay inside
        {4, {0, 0, 2800, 2160}, {2800 - 2600, 2160 - 1844, 2600, 1844}},  // and left
        {2, {0, 0, 1280, 1005}, {0, 1005 - 922, 1280, 922}},  // no wider than the screen
        {1.6247, {0, 0, 1366, 768}, {100, 128, 650, 461}},    // a fraction: its whole part
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zoom(c.zoom).normal_geometry(design, kGameWindowContent, c.available), c.normal)
            << c.zoom << " on " << c.available.x() << "," << c.available.y();
    }
}

TEST(Zoom, AWindowOnTheSecondScreenStandsThereUnMaximized) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    RecordingSound sound;
    QWidget parent;
    parent.setGeometry(2000, 100, 100, 100);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    ASSERT_EQ(parent.screen(), screens[1]);
    Form1 window(0, sound, &parent);
    EXPECT_EQ(window.normalGeometry(), QRect(QPoint(1920 + 200, 1080 - 922), QSize(1300, 922)));
}

// The colour weights of a pixel: red for even design pixels, green for odd ones.
struct Weights {
    double even, odd;
};
Weights weights(QRgb pixel) {
    return {qRed(pixel) / 255.0, qGreen(pixel) / 255.0};
}

// A picture whose even columns are red and odd ones green (or the same by rows).
QImage stripes(QSize size, bool by_rows) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, ((by_rows ? y : x) % 2 == 0) ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
        }
    }
    return image;
}

// `shown` shows `count` design pixels, from `start`, at `zoom` pixels each, along a row (or a
// column): every design pixel covers `zoom` pixels, give or take what smoothing spreads at its
// edges, and the change from one to the next is at most one pixel wide.
void expect_even_pixels(const QImage& shown, int start, int count, double zoom, bool by_rows) {
    const int along = by_rows ? shown.height() : shown.width();
    std::vector<double> cover(count, 0.0);
    std::vector<int> mixed(count + 1, 0);
    for (int i = 0; i < along; ++i) {
        const QRgb pixel = by_rows ? shown.pixel(shown.width() / 2, i) : shown.pixel(i, 10);
        const double centre = (i - start + 0.5) / zoom;  // in design pixels
        const int nearest = static_cast<int>(std::floor(centre));
        const Weights w = weights(pixel);
        if (nearest < 0 || nearest >= count) {
            continue;
        }
        // The even and the odd design pixel among the two this pixel can touch.
        const int other = centre - nearest < 0.5 ? nearest - 1 : nearest + 1;
        const int even = nearest % 2 == 0 ? nearest : other;
        const int odd = nearest % 2 == 0 ? other : nearest;
        if (even >= 0 && even < count) {
            cover[even] += w.even;
        }
        if (odd >= 0 && odd < count) {
            cover[odd] += w.odd;
        }
        if (w.even > 0.02 && w.odd > 0.02) {
            ++mixed[std::max(nearest, other)];
        }
    }
    // The first and last design pixels meet the picture's edge.
    for (int p = 1; p + 1 < count; ++p) {
        EXPECT_NEAR(cover[p], zoom, 0.2) << "design pixel " << p;
        EXPECT_LE(mixed[p], 1) << "between design pixels " << p - 1 << " and " << p;
    }
}

// At a large whole zoom the board is drawn a few design rows at a time: every part of the window
// still shows the surface enlarged, each design pixel a k by k block, across the bands' seams.
TEST(ZoomedBoard, APartDrawnAtALargeWholeZoomIsTheSurfaceEnlarged) {
    QImage surface(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            surface.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + y / 256 * 16));
        }
    }
    for (const int k : {12, 25}) {
        SCOPED_TRACE("zoom " + std::to_string(k));
        const Zoom zoom(k, {9, 4});
        ShownBoard board;
        board.set_zoom(zoom, surface);
        // A part of the window that starts and ends inside design pixels.
        const QRect part(zoom.point(100, 20) + QPoint(5, 3), QSize(1500, 1900));
        QImage shown(part.size(), QImage::Format_RGB32);
        shown.fill(Qt::black);
        QPainter painter(&shown);
        painter.translate(-part.topLeft());
        board.draw(painter, surface, QRegion(part));
        painter.end();
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QPoint at = part.topLeft() + QPoint(x, y) - zoom.origin();
                ASSERT_EQ(shown.pixel(x, y), surface.pixel(at.x() / k, at.y() / k))
                    << x << "," << y;
            }
        }
    }
}

class FractionalZoom : public ::testing::TestWithParam<double> {};

TEST_P(FractionalZoom, DrawsTheBoardWithEvenPixelsAndCrispEdges) {
    const Zoom zoom(GetParam(), {7, 3});
    for (const bool by_rows : {false, true}) {
        SCOPED_TRACE(by_rows ? "rows" : "columns");
        const QImage surface = stripes({kSurfaceWidth, kSurfaceHeight}, by_rows);
        ShownBoard board;
        board.set_zoom(zoom, surface);
        QImage shown(zoom.length(kSurfaceWidth) + 20, zoom.length(kSurfaceHeight) + 20,
                     QImage::Format_RGB32);
        shown.fill(Qt::black);
        QPainter painter(&shown);
        board.draw(painter, surface, QRegion(shown.rect()));
        painter.end();
        expect_even_pixels(shown, by_rows ? 3 : 7, by_rows ? kSurfaceHeight : kSurfaceWidth,
                           zoom.scale(), by_rows);
    }
}

TEST_P(FractionalZoom, DrawsPicturesWithEvenPixelsAndCrispEdges) {
    const Zoom zoom(GetParam());
    for (const bool by_rows : {false, true}) {
        const QImage picture = zoom.picture(stripes({32, 32}, by_rows));
        ASSERT_EQ(picture.size(), QSize(zoom.length(32), zoom.length(32)));
        expect_even_pixels(picture, 0, 32, zoom.scale(), by_rows);
    }
}

// The fractions of 1366x768, 1600x900 and 800x600, a screen too short for zoom 2, and a fraction
// just above 1.
INSTANTIATE_TEST_SUITE_P(Zoom, FractionalZoom,
                         ::testing::Values(749.0 / 461, 881.0 / 461, 1.25, 915.0 / 461, 1.05));

// Every control of a window stands where the zoom puts its design place, its font at the zoom
// times its design's point size.
void expect_controls_zoomed(QWidget& at1, QWidget& zoomed, const Zoom& zoom) {
    const QList<QWidget*> ones = at1.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QList<QWidget*> zs = zoomed.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(ones.size(), zs.size());
    ASSERT_GE(ones.size(), 6);
    for (int i = 0; i < ones.size(); ++i) {
        SCOPED_TRACE(ones[i]->metaObject()->className());
        EXPECT_EQ(zs[i]->geometry(), zoom.pixels(ones[i]->geometry()));
        EXPECT_DOUBLE_EQ(zs[i]->font().pointSizeF(), ones[i]->font().pointSizeF() * zoom.scale());
    }
}

// A window shown un-maximized with its inside `size` large, at `place`.
void show_sized(QWidget& window, QSize size, QPoint place = {}) {
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(QRect(place, size));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.size(), size);
}

class ZoomedGameWindow : public ::testing::TestWithParam<QSize> {};

TEST_P(ZoomedGameWindow, PlacesItsControlsAndBoardWhereTheZoomSays) {
    const QSize client = GetParam();
    const Zoom zoom = Zoom::fitting(client);
    RecordingSound sound;
    Form1 at1(0, sound);
    Form1 window(0, sound);
    show_sized(window, client);
    EXPECT_EQ(window.zoom(), zoom);
    expect_controls_zoomed(at1, window, zoom);
    // The window's colour fills the margins.
    const QImage whole = window.grab().toImage();
    for (const QPoint p : {QPoint(0, whole.height() - 1), QPoint(whole.width() - 1, 0),
                           zoom.origin() / 2, QPoint(whole.width() - 1, whole.height() / 2)}) {
        EXPECT_EQ(whole.pixel(p), qRgb(0, 0, 255)) << p.x() << "," << p.y();
    }
    if (!zoom.whole()) {
        return;
    }
    // The maze, rows and columns 1 to 13 and 15, as the rules painted it, enlarged k times.
    const int k = zoom.picture_factor();
    const QImage& board = window.surface();
    const QImage shown = window.grab(zoom.pixels(QRect(32, 32, 480, 416))).toImage();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            ASSERT_EQ(shown.pixel(x, y), board.pixel(32 + x / k, 32 + y / k)) << x << "," << y;
        }
    }
}

TEST_P(ZoomedGameWindow, ItsNormalSizeHoldsItsWholeContent) {
    const Zoom zoom = Zoom::fitting(GetParam());
    const QRect normal =
        zoom.normal_geometry({1500, 1920, 7440, 4800}, kGameWindowContent, QRect());
    // At the whole part of the zoom.
    const int k = static_cast<int>(zoom.scale());
    EXPECT_EQ(normal.size(), QSize(650 * k, 461 * k));
    EXPECT_EQ(Zoom::fitting(normal.size()).scale(), k);
}

INSTANTIATE_TEST_SUITE_P(Zoom, ZoomedGameWindow,
                         ::testing::Values(QSize(1280, 922), QSize(1940, 1400), QSize(2600, 1844),
                                           QSize(1366, 749), QSize(1600, 881), QSize(800, 581)));

// The pixels of two pictures of one size that are unlike, but for the rounding of smoothing,
// which differs by a level or two with the part of the picture drawn.
int unlike_pixels(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    const auto alike = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= 4 && std::abs(qGreen(p) - qGreen(q)) <= 4 &&
               std::abs(qBlue(p) - qBlue(q)) <= 4;
    };
    int unlike = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            unlike += !alike(a.pixel(x, y), b.pixel(x, y));
        }
    }
    return unlike;
}

// Tiles painted during play at a fractional zoom (a head walking by sub-steps, the floor
// painted back behind it, a wall shown a moment) reach the window at their own place, with every
// pixel their smoothing touches drawn again: what the window shows of the maze is the surface
// drawn afresh.
void expect_tiles_painted_in_play_shown_afresh(QSize client) {
    RecordingSound sound;
    Form1 window(0, sound);
    show_sized(window, client);
    const Zoom zoom = window.zoom();
    ASSERT_FALSE(zoom.whole());
    WindowPort& port = window;
    for (int x = 64; x <= 256; x += 8) {
        port.paint_picture(Picture::Image_sol, x - 8, 72);
        port.paint_picture(Picture::Image_tete1, x, 72);
        port.paint_picture(Picture::Image_gomme_bleue, 320 - x, 200 + x / 4);
        QCoreApplication::processEvents();  // each step shown before the next, as in play
        port.paint_picture(Picture::Image_Mur, x + 4, 300 - x / 2);
        QCoreApplication::processEvents();
        port.paint_picture(Picture::Image_sol, x + 4, 300 - x / 2);
        QCoreApplication::processEvents();
    }
    const QRect maze = zoom.pixels(QRect(32, 32, 480, 416)).adjusted(2, 2, -2, -2);
    const QImage shown =
        window.screen()
            ->grabWindow(window.winId(), maze.x(), maze.y(), maze.width(), maze.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    ShownBoard afresh;
    afresh.set_zoom(zoom, window.surface());
    QImage drawn(window.size(), QImage::Format_RGB32);
    drawn.fill(qRgb(0, 0, 255));
    QPainter painter(&drawn);
    afresh.draw(painter, window.surface(), QRegion(drawn.rect()));
    painter.end();
    EXPECT_EQ(unlike_pixels(shown, drawn.copy(maze)), 0)
        << "pixels of the maze unlike the surface drawn afresh";
}

TEST(ZoomedGameWindow, TilesPaintedDuringPlayShowAsTheWholeSurfaceDrawnAfresh) {
    for (const QSize client : {QSize(1366, 749), QSize(1600, 881)}) {
        SCOPED_TRACE(std::to_string(client.width()) + "x" + std::to_string(client.height()));
        expect_tiles_painted_in_play_shown_afresh(client);
    }
}

TEST(ZoomedTitleWindow, ItsControlsFontsFaceAndScrollFollowTheZoom) {
    const QSize client(2016 + 40, 1383 + 10);
    const Zoom zoom = Zoom::fitting(client);
    ASSERT_EQ(zoom.scale(), 3);
    RecordingSound sound;
    Form2 at1(sound);
    Form2 title(sound);
    show_sized(title, client);
    expect_controls_zoomed(at1, title, zoom);
    const QImage face1 = at1.image1()->pixmap().toImage();
    const QImage face = title.image1()->pixmap().toImage();
    ASSERT_EQ(face.size(), face1.size() * 3);
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            ASSERT_EQ(face.pixel(x, y), face1.pixel(x / 3, y / 3));
        }
    }
    EXPECT_EQ(title.image1()->pos(), zoom.point(15, 267));
    std::vector<int> lefts;
    for (int tick = 1; tick <= 161; ++tick) {
        title.Timer1_Timer();
        lefts.push_back(title.image1()->x());
        EXPECT_EQ(title.image1()->y(), zoom.point(0, 300).y());
    }
    EXPECT_EQ(lefts[0], zoom.point(4, 0).x());
    EXPECT_EQ(lefts[159], zoom.point(640, 0).x());
    EXPECT_EQ(lefts[160], zoom.origin().x());
}

TEST(ZoomedTitleWindow, FollowsItsSizeAndItsGameWindowsTakeTheSameZoom) {
    RecordingSound sound;
    Form2 title(sound);
    show_sized(title, {1366, 749});
    EXPECT_EQ(title.zoom(), Zoom::fitting({1366, 749}));
    EXPECT_EQ(title.go_button()->geometry(), title.zoom().twips(210, 6375, 990, 420));
    show_sized(title, {1940, 1400});
    EXPECT_EQ(title.zoom().scale(), 3);
    EXPECT_EQ(title.go_button()->geometry(), title.zoom().twips(210, 6375, 990, 420));
    // Maximized on the second screen, as its game window is.
    show_sized(title, {100, 100}, {2000, 100});
    title.setWindowState(Qt::WindowMaximized);
    QTRY_COMPARE(title.size(), QSize(1920, 1080));
    EXPECT_EQ(title.zoom(), Zoom::fitting({1920, 1080}));
    Zoom game_zoom;
    title.on_game_window = [&](Form1& game) {
        QTimer::singleShot(0, &game, [&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return game.size() == title.size(); }));
            game_zoom = game.zoom();
            game.close();
        });
    };
    title.Command1_Click();
    EXPECT_EQ(game_zoom, title.zoom());
}

// The credits box is drawn at the zoom: its font (at the larger size), icon and margins.
TEST(ZoomedCreditsBox, IsDrawnAtTheZoomOfItsWindow) {
    struct Seen {
        double points = 0;
        QSize icon;
        QMargins margins;
        QSize ok_icon;
        bool wrapped = true;
        QSize size;
    };
    // Each on a screen that holds it: the box keeps to its screen's width.
    const auto open_box = [](QSize client, QPoint place) {
        RecordingSound sound;
        Form1 window(0, sound);
        show_sized(window, client, place);
        Seen seen;
        QTimer::singleShot(0, &window, [&] {
            auto* box = window.findChild<QMessageBox*>();
            ASSERT_NE(box, nullptr);
            seen.points = box->font().pointSizeF();
            seen.icon = box->iconPixmap().deviceIndependentSize().toSize();
            seen.margins = box->layout()->contentsMargins();
            seen.size = box->size();
            seen.ok_icon = box->button(QMessageBox::Ok)->iconSize();
            const QLabel* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(text, nullptr);
            EXPECT_DOUBLE_EQ(text->font().pointSizeF(), seen.points);
            seen.wrapped = text->wordWrap();
            box->button(QMessageBox::Ok)->click();
        });
        window.about_button()->click();
        return seen;
    };
    const Seen at1 = open_box({640, 461}, {0, 0});
    const Seen at3 = open_box({1940, 1400}, {1920, 0});
    EXPECT_DOUBLE_EQ(at3.points, at1.points * 3);
    EXPECT_EQ(at3.icon, at1.icon * 3);
    EXPECT_EQ(at3.margins, at1.margins * 3);
    EXPECT_EQ(at3.ok_icon, at1.ok_icon * 3);
    // Its three lines unwrapped: a message box would keep itself narrower than 500 pixels.
    EXPECT_FALSE(at3.wrapped);
    EXPECT_GE(at3.size.width(), at1.size.width() * 2.7);
    EXPECT_GE(at3.size.height(), at1.size.height() * 2.7);
}

TEST(FullScreenKey, F11FillsTheScreenAndLeavesItForTheStateBefore) {
    RecordingSound sound;
    Form2 title(sound);
    title.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
    title.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&title));
    QTest::keyClick(&title, Qt::Key_F11);
    EXPECT_EQ(title.windowState(), Qt::WindowMaximized | Qt::WindowFullScreen);
    QTest::keyClick(&title, Qt::Key_F11);
    EXPECT_EQ(title.windowState(), Qt::WindowMaximized);
}

}  // namespace
}  // namespace gobix::testing
