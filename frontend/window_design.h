// The two windows' design, the one table every front end draws from: each control's place and
// size (in twips, 15 to a design pixel), its text, font, colours, alignment and tab order, and the
// places of the signs drawn over the windows. The desktop places its widgets from it; the page's
// style sheet is generated from it at build (web/make_design_css.cpp).
#pragma once

#include <array>
#include <string_view>

namespace gobix::frontend {

inline constexpr int kTwipsPerPixel = 15;

struct Rgb {
    int red;
    int green;
    int blue;
    constexpr bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kPureBlue{0, 0, 255};
inline constexpr Rgb kPureRed{255, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kPaleYellow{255, 255, 128};
inline constexpr Rgb kMagenta{255, 0, 255};
inline constexpr Rgb kGreen{0, 255, 0};

// A rectangle in design pixels.
struct DesignRect {
    int left;
    int top;
    int width;
    int height;
    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    constexpr bool operator==(const DesignRect&) const = default;
};

constexpr bool overlap(DesignRect a, DesignRect b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

enum class ControlKind { button, text_box, label };
enum class Align { left, centre };

struct Control {
    std::string_view name;  // the page's element id, the desktop widget's object name
    ControlKind kind;
    int left;  // twips
    int top;
    int width;
    int height;
    std::string_view text;
    double points;  // 0: the window's default font
    bool bold;
    bool own_colours;  // false: the platform's colours for its kind of control
    Rgb background;
    Rgb foreground;
    Align align;
    int tab;
    bool enabled;    // at start
    bool read_only;  // a flat, borderless box that takes no typing

    // Its place in design pixels, each twip value cut down to whole pixels as the design's
    // values always are.
    constexpr DesignRect pixels() const {
        return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                height / kTwipsPerPixel};
    }
    // The font's size in design pixels: the points at 96 dots per inch.
    constexpr double font_pixels() const { return points * 96 / 72; }
};

// The game window's controls that show, in creation order (the hidden tile images are the
// pictures' own, see pictures/).
inline constexpr std::array<Control, 6> kGameControls = {{
    {"kc",
     ControlKind::button,
     -30,
     15,
     405,
     285,
     "KC",
     0,
     false,
     false,
     {},
     {},
     Align::centre,
     5,
     true,
     false},
    {"text3", ControlKind::text_box, 5640, 75, 1215, 360, "", 12, true, true, kPureBlue, kPureRed,
     Align::left, 4, false, true},
    {"text2",
     ControlKind::text_box,
     9600,
     6630,
     150,
     285,
     "Text2",
     0,
     false,
     false,
     {},
     {},
     Align::left,
     2,
     true,
     false},
    {"text1", ControlKind::text_box, 8145, 600, 1230, 435, "", 18, true, true, kPureBlue, kMagenta,
     Align::centre, 0, false, true},
    {"label2", ControlKind::label, 4560, 75, 975, 375, "High S: ", 13.5, false, true, kPaleYellow,
     kPureRed, Align::centre, 3, true, false},
    {"label1", ControlKind::label, 7800, 75, 1695, 495, "SCORE", 18, true, true, kYellow, kPureRed,
     Align::centre, 1, true, false},
}};

// The title window's controls that show, in creation order (its face scrolls: see title_face.h).
inline constexpr std::array<Control, 7> kTitleControls = {{
    {"go",
     ControlKind::button,
     210,
     6375,
     990,
     420,
     "GO !",
     0,
     false,
     false,
     {},
     {},
     Align::centre,
     1,
     true,
     false},
    {"title-label6", ControlKind::label, 6630, 885, 2325, 285, "Sons : le Club", 14.25, false, true,
     kPureRed, kYellow, Align::left, 6, true, false},
    {"title-label5", ControlKind::label, 960, 870, 1965, 360, "Décor : le Club", 14.25, false, true,
     kPureRed, kYellow, Align::left, 5, true, false},
    {"title-label4", ControlKind::label, 2685, 2220, 4290, 1155, "GOBIX", 48, true, true, kYellow,
     kMagenta, Align::left, 4, true, false},
    {"title-label3", ControlKind::label, 5610, 5685, 2760, 405, "Programmé par :", 15.75, true,
     true, kPureRed, kGreen, Align::left, 3, true, false},
    {"title-label2", ControlKind::label, 945, 210, 8025, 615, "Le Kilto-Club vous propose ....",
     21.75, false, true, kYellow, kPureBlue, Align::left, 2, true, false},
    {"title-label1", ControlKind::label, 4710, 6150, 4710, 630, "ÉQUIPE Gobix", 24, true, true,
     kPureRed, kPureBlue, Align::left, 0, true, false},
}};

inline constexpr Rgb kGameBackground = kPureBlue;
inline constexpr Rgb kTitleBackground = kPureRed;

// The spare lives, painted by the rules in the band above the maze: up to three tiles from
// x = 48, at the top.
inline constexpr DesignRect kLives{48, 0, 3 * 32, 32};
// The maze's cells; its top row is all wall.
inline constexpr DesignRect kMaze{32, 32, 15 * 32, 13 * 32};
inline constexpr DesignRect kMazeTopWall{32, 32, 15 * 32, 32};

// A sign drawn over a window, on the window only (never into the board the rules paint).
struct Sign {
    std::string_view name;  // the page's element id
    std::string_view text;
    DesignRect place;
    double points;  // bold
    int radius;     // the corners' rounding
};

// "PAUSE": over the maze's top wall row, which the gobix and the skulls never walk, centred on
// the maze; a yellow rim on red, lifted by a shadow below and to the right that stays on the
// wall row.
inline constexpr Sign kPauseSign{"pause-sign", "PAUSE", {200, 33, 144, 26}, 15, 5};
inline constexpr int kPauseRim = 2;
inline constexpr int kPauseShadow = 3;
inline constexpr int kPauseTextShadow = 1;
// "SON COUPÉ" while the sound is muted, on either window: in the game window's band above the
// maze, between the spare lives and "High S: "; on the title window right of "GO !".
inline constexpr Sign kGameMuteSign{"mute-sign", "SON COUPÉ", {182, 7, 84, 18}, 7.5, 4};
inline constexpr Sign kTitleMuteSign{"mute-sign", "SON COUPÉ", {100, 432, 84, 18}, 7.5, 4};

}  // namespace gobix::frontend
