// A top-level widget painted onto its window a band of rows at a time.
//
// Qt keeps a copy of every top-level window, 4 bytes a pixel of its inside, which it paints and
// then sends to the screen. A window many times larger than its contents need (a dialog at a huge
// zoom) can instead be painted through a copy the size of one band: each band is drawn, sent, and
// its place used for the next. The widgets stay what they are (focus, keys, clicks); only their
// painting takes this road, so what the window shows is drawn by the same code.
#pragma once

#include <QBackingStore>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <memory>

class QPaintDevice;
class QWidget;

namespace gobix {

// Where the bands are drawn: each band's place is asked for, drawn and then handed back.
class BandTarget {
  public:
    virtual ~BandTarget() = default;
    // A device the size of `band` (in the window's pixels), painted from its own corner.
    virtual QPaintDevice* begin(QRect band) = 0;
    // The band's `painted` part (in the window's pixels) was drawn on the device.
    virtual void end(QRect band, const QRegion& painted) = 0;
};

// Draws `region` of the top-level `window` onto `target`, `rows` rows at a time (at least one).
void render_in_bands(QWidget& window, const QRegion& region, int rows, BandTarget& target);

// The number of rows of `width` pixels that hold `pixels` pixels, at least one.
int band_rows(int width, int pixels);

// Takes over the painting of `window` (a top-level widget) while it lives: Qt's own painting of it
// is turned off, and each exposed part, and each part whose look a child's event may have changed
// (hovered, pressed, focused), is drawn in bands of at most `band_pixels` pixels.
class BandedWindow : public QObject {
  public:
    BandedWindow(QWidget& window, int band_pixels);
    ~BandedWindow() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch(QObject* object);
    void paint(const QRegion& region);
    void paint_later(const QRegion& region);

    QWidget& window_;
    int band_pixels_;
    std::unique_ptr<QBackingStore> store_;
    QRegion waiting_;
};

}  // namespace gobix
