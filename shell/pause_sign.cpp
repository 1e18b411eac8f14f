/*
 * Draws two rounded signs through the caller's painter, from constants in design pixels multiplied
 * by the zoom. Each drawing function takes its place from the matching rectangle function, so both
 * give the same position at a given zoom. The painter's state is saved before and restored after
 * each sign.
 */
#include "shell/pause_sign.h"

#include <QPainter>

namespace gobix {

namespace {

// In design pixels: the panel, its rim and its shadow.
constexpr int kWidth = 208;
constexpr int kHeight = 72;
constexpr int kRadius = 10;
constexpr int kRim = 4;
constexpr int kShadow = 5;

constexpr QColor kRed(255, 0, 0);
constexpr QColor kYellow(255, 255, 0);
constexpr QColor kDarkRed(128, 0, 0);
constexpr QColor kShade(0, 0, 0, 144);

// The muted sign, in design pixels.
constexpr QRect kMuteSign(34, 7, 84, 18);
constexpr int kMuteRadius = 4;

}  // namespace

QRect pause_sign_rect(QRect board, double scale) {
    // Rounded to whole pixels: at scale 1.5 the sign is 312 by 108.
    QRect sign(0, 0, qRound(kWidth * scale), qRound(kHeight * scale));
    sign.moveCenter(board.center());
    return sign;
}

void draw_pause_sign(QPainter& painter, QRect board, double scale, const QFont& font) {
    const double k = scale;
    const QRectF sign = pause_sign_rect(board, scale);
    const double rim = kRim * k;
    const double radius = kRadius * k;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kShade);  // a shadow down and to the right lifts the sign off the board
    // Drawn first, so the panel covers all but its edge; it reaches 5 design pixels past the
    // sign's rectangle, right and below.
    painter.drawRoundedRect(sign.translated(kShadow * k, kShadow * k), radius, radius);
    painter.setBrush(kYellow);
    painter.drawRoundedRect(sign, radius, radius);
    painter.setBrush(kRed);
    const QRectF inner = sign.adjusted(rim, rim, -rim, -rim);
    // Taking the rim off the radius, 10 - 4 = 6, keeps the yellow rim equally wide around the
    // corners.
    painter.drawRoundedRect(inner, radius - rim, radius - rim);

    painter.setFont(font);
    const QString text = QStringLiteral("PAUSE");
    painter.setPen(kDarkRed);
    painter.drawText(inner.translated(k * 2.0, k * 2.0), Qt::AlignCenter, text);
    painter.setPen(kYellow);
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.restore();
}

QRect mute_sign_rect(double scale) {
    const QRectF design(kMuteSign);
    // Rounds outwards, so no edge is cut: at scale 1.5 the top 10.5 becomes 10 and the bottom 37.5
    // becomes 38.
    return QRectF(design.topLeft() * scale, design.size() * scale).toAlignedRect();
}

void draw_mute_sign(QPainter& painter, double scale, const QFont& font) {
    const QRect sign = mute_sign_rect(scale);
    const double radius = kMuteRadius * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kShade);
    painter.drawRoundedRect(sign, radius, radius);
    painter.setFont(font);
    painter.setPen(kYellow);
    painter.drawText(sign, Qt::AlignCenter, QStringLiteral("SON COUPÉ"));
    painter.restore();
}

}  // namespace gobix
