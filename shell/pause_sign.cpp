/*
 * Paints the two signs from the design's constants, multiplying lengths by the zoom's scale at
 * each call, so nothing is kept between calls. Area and drawing both start from sign_rect, which
 * keeps the reported area in step with what is painted. Each drawing function saves the painter
 * first and restores it last, so the caller's pen, brush, font and hints survive.
 */
#include "shell/pause_sign.h"

#include <QPainter>
#include <cmath>

#include "shell/design_controls.h"
#include "shell/zoom.h"

namespace gobix {

namespace {

constexpr QColor kDarkRed(128, 0, 0);
// Alpha 144 of 255 lets about 44% of what lies beneath show through.
constexpr QColor kShade(0, 0, 0, 144);

QString text_of(const frontend::Sign& sign) {
    // The size is passed in bytes, so the text needs no terminating zero.
    return QString::fromUtf8(sign.text.data(), static_cast<int>(sign.text.size()));
}

}  // namespace

QRect sign_rect(const frontend::Sign& sign, const Zoom& zoom) {
    const frontend::DesignRect& p = sign.place;
    return zoom.pixels({p.left, p.top, p.width, p.height});
}

QRect pause_sign_area(const Zoom& zoom) {
    // Rounded up, with one more pixel for the smoothed edge: a shadow of 2.4 pixels widens the
    // area by 4 to the right and below.
    const int shadow = static_cast<int>(std::ceil(frontend::kPauseShadow * zoom.scale()));
    return sign_rect(frontend::kPauseSign, zoom).adjusted(0, 0, shadow + 1, shadow + 1);
}

void draw_pause_sign(QPainter& painter, const Zoom& zoom) {
    const frontend::Sign& design = frontend::kPauseSign;
    const double k = zoom.scale();
    const QRectF sign = sign_rect(design, zoom);
    const double rim = frontend::kPauseRim * k;
    const double radius = design.radius * k;
    const double shadow = frontend::kPauseShadow * k;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kShade);  // a shadow down and to the right lifts the sign off the board
    painter.drawRoundedRect(sign.translated(shadow, shadow), radius, radius);
    painter.setBrush(colour(frontend::kYellow));
    painter.drawRoundedRect(sign, radius, radius);
    painter.setBrush(colour(frontend::kPureRed));
    // The inner radius shrinks by the rim's width, so both curves share a centre and the rim stays
    // equally wide round the corners.
    const QRectF inner = sign.adjusted(rim, rim, -rim, -rim);
    painter.drawRoundedRect(inner, radius - rim, radius - rim);

    painter.setFont(zoom.font(design.points, true));
    // The dark copy goes first, since the yellow word must cover it.
    const double lift = frontend::kPauseTextShadow * k;
    painter.setPen(kDarkRed);
    painter.drawText(inner.translated(lift, lift), Qt::AlignCenter, text_of(design));
    painter.setPen(colour(frontend::kYellow));
    painter.drawText(inner, Qt::AlignCenter, text_of(design));
    painter.restore();
}

void draw_mute_sign(QPainter& painter, const frontend::Sign& design, const Zoom& zoom) {
    const QRect sign = sign_rect(design, zoom);
    const double radius = design.radius * zoom.scale();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kShade);
    painter.drawRoundedRect(sign, radius, radius);
    painter.setFont(zoom.font(design.points, true));
    painter.setPen(colour(frontend::kYellow));
    painter.drawText(sign, Qt::AlignCenter, text_of(design));
    painter.restore();
}

}  // namespace gobix
