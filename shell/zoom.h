// Whole-window zoom: both windows show their design k times larger, k chosen from the screen.
//
// The design is given in twips, 15 to a design pixel; at zoom k a design pixel covers k by k
// pixels of the window. The rules never see it: they paint in design pixels on the game window's
// surface, which is enlarged by pixel repetition for display.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

class QScreen;

namespace gobix {

// Everything the game window shows, in design pixels: its board and controls reach X = 650
// (the right edge of Text2) and Y = 461 (Text2's bottom).
inline constexpr QSize kGameWindowContent(650, 461);
// Everything the title window shows: the face scrolls to X = 672, "GO !" reaches Y = 453.
inline constexpr QSize kTitleWindowContent(672, 453);

// The largest whole k for which k times the game window's content fits `available`; at least 1.
int zoom_for(QSize available);

// The zoom for windows opened on `screen` (the primary screen when null), from its available
// area in Qt's device-independent pixels, so it comes on top of the desktop's own scale.
int screen_zoom(const QScreen* screen = nullptr);

// Every pixel of a 32-bit `image` repeated into a k by k block: no smoothing at all.
QImage enlarge(const QImage& image, int k);
// The same for the part `area` of `image` only, written into `big`, its enlargement.
void enlarge_into(QImage& big, const QImage& image, QRect area, int k);

// Turns a window's design values into its pixels at zoom k.
class Zoom {
  public:
    explicit Zoom(int k) : k_(k) {}
    int k() const { return k_; }
    int pixels(int design_pixels) const { return design_pixels * k_; }
    QSize pixels(QSize design) const { return design * k_; }
    // A rectangle given in twips: exactly k times its design pixels.
    QRect twips(int left, int top, int width, int height) const {
        return {left / 15 * k_, top / 15 * k_, width / 15 * k_, height / 15 * k_};
    }
    // The stand-in sans-serif face at k times the design's point size, drawn at that size.
    QFont font(double points, bool bold) const;
    // The application's default font at k times its size.
    QFont default_font() const;
    // Where a window stands when not maximized: at its design place (already in pixels), as
    // large as its whole content (in design pixels), moved back inside `available` where it would
    // reach past it.
    QRect normal_geometry(QRect design, QSize content, QRect available) const;

  private:
    int k_;
};

}  // namespace gobix
