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
#include <memory>

class QWidget;

namespace gobix {

// Takes over the painting of `window` (a top-level widget, not yet shown) while it lives: Qt's own
// painting of it never starts, and the whole window is drawn in bands of at most `band_pixels`
// pixels each time the window system shows it and each time a widget of it asks for a repaint.
class BandedWindow : public QObject {
  public:
    BandedWindow(QWidget& window, int band_pixels);
    ~BandedWindow() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void paint();
    void paint_later();

    QWidget& window_;
    int band_pixels_;
    std::unique_ptr<QBackingStore> store_;
    bool waiting_ = false;
};

}  // namespace gobix
