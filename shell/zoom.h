// Whole-window zoom: both windows show their design enlarged to fill the screen, centred.
//
// The design is given in twips, 15 to a design pixel. At a whole zoom k a design pixel covers k by
// k pixels of the window; otherwise a fractional zoom fills the window (frontend/zoom_choice.h says
// which, from the screen's pixel ratio too). The rules never see it: they paint in design pixels on
// the game window's surface, which is enlarged for display (see ShownBoard).
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "frontend/zoom_choice.h"

namespace gobix {

// What both windows fit and centre, in design pixels (see frontend/zoom_choice.h).
inline constexpr QSize kDesign(frontend::kDesignWidth, frontend::kDesignHeight);
// What a window holds when it is not maximized: the game window down to the right edge of Text2,
// the title window as far as its face scrolls.
inline constexpr QSize kGameWindowContent(650, 461);
inline constexpr QSize kTitleWindowContent(672, 461);

// The zoom, in the window's logical pixels, for a window whose inside is `client` logical pixels
// large on a screen of `ratio` device pixels to each logical pixel: the zoom every front end
// chooses for that room in device pixels (frontend::zoom_choice), and at least 1.
double zoom_for(QSize client, double ratio = 1);

// Every pixel of a 32-bit `image` repeated into a k by k block: no smoothing at all.
QImage enlarge(const QImage& image, int k);
// The same for the part `area` of `image` only: an image k times the size of `area`.
QImage enlarge(const QImage& image, QRect area, int k);
// The part `area` of `image` enlarged into the same place of `big`, its enlargement k times.
void enlarge_into(QImage& big, const QImage& image, QRect area, int k);

// Turns a window's design values into its pixels: scaled by the zoom, from the place where the
// design's top-left corner stands in the window.
class Zoom {
  public:
    explicit Zoom(double scale = 1, QPoint origin = {}) : scale_(scale), origin_(origin) {}
    // The zoom for a window whose inside is `client` large, kDesign centred in it (but never
    // pushed past its top or left edge).
    static Zoom fitting(QSize client, double ratio = 1);

    double scale() const { return scale_; }
    QPoint origin() const { return origin_; }
    bool whole() const;
    // The whole factor at which pictures are enlarged by pixel repetition: the zoom itself, or
    // the whole number above a fractional zoom, from which they are reduced with smoothing.
    int picture_factor() const;

    // A design length, point or rectangle in the window's pixels. A rectangle's edges are each
    // rounded to the nearest pixel, so neighbouring rectangles stay neighbours.
    int length(int design_pixels) const;
    QPoint point(int x, int y) const;
    QRect pixels(QRect design) const;
    // A rectangle given in twips.
    QRect twips(int left, int top, int width, int height) const {
        return pixels({left / 15, top / 15, width / 15, height / 15});
    }
    // A picture of design pixels at this zoom: each pixel repeated, or at a fractional zoom
    // repeated to the whole number above and then reduced with smoothing, so that each design
    // pixel keeps the same size and only its edges are softened.
    QImage picture(const QImage& image) const;

    // The stand-in sans-serif face at the zoom times the design's point size, drawn at that size.
    QFont font(double points, bool bold) const;
    // The application's default font at the zoom times its size.
    QFont default_font() const;
    // Where a window stands when not maximized on a screen whose free area is `available`: at its
    // design place `design_twips` counted from that area's corner, as large as its whole
    // `content` (in design pixels) at the whole part of the zoom, kept inside the area. A
    // fractional zoom fills a maximized window; at the whole zoom below it the window and its
    // frame always find room on the screen.
    QRect normal_geometry(QRect design_twips, QSize content, QRect available) const;

    bool operator==(const Zoom&) const = default;

  private:
    double scale_;
    QPoint origin_;
};

}  // namespace gobix
