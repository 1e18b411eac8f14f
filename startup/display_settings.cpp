/*
 * Turns a scale setting, or the depth and scale of a screen, into a line of complaint, or into
 * nothing when they pass. One function judges the raw text before Qt reads it, the other the
 * numbers Qt arrived at, because other settings also move the scale.
 */
#include "startup/display_settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace gobix {

namespace {

// A setting as it can be shown in one line: its first 32 bytes, anything but printable ASCII as
// '?'.
std::string shown(std::string_view value) {
    std::string text(value.substr(0, 32));
    // Bytes from 0x80 up become '?' whether char is signed (negative, so below ' ') or unsigned
    // (above '~').
    for (char& c : text) {
        if (c < ' ' || c > '~') {
            c = '?';
        }
    }
    return value.size() > 32 ? text + "..." : text;
}

}  // namespace

std::optional<std::string> scale_factor_problem(std::string_view value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!value.empty() && blank(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && blank(value.back())) {
        value.remove_suffix(1);
    }
    if (value.empty()) {
        return std::nullopt;
    }
    double factor = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), factor);
    // std::from_chars stops at the first character it cannot use, so "1.5x" fails the end test. It
    // also reads "nan", which passes both bound comparisons, so isfinite has to refuse it.
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(factor) ||
        factor < kLeastScaleFactor || factor > kGreatestScaleFactor) {
        return "must be a number from 0.25 to 8, not '" + shown(value) + "'";
    }
    return std::nullopt;
}

std::optional<std::string> screen_problem(int depth, double scale) {
    if (depth < kLeastDepth) {
        return "no display: the screen shows " + std::to_string(depth) +
               "-bit colour, the game needs 15 bits or more";
    }
    // Negating the range refuses NaN too, since both comparisons are false for it.
    if (!(scale >= kLeastScaleFactor && scale <= kGreatestScaleFactor)) {
        std::array<char, 32> number{};
        std::snprintf(number.data(), number.size(), "%g", scale);
        return "the screen's scale is " + std::string(number.data()) +
               ", not from 0.25 to 8 (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI, "
               "Xft.dpi)";
    }
    return std::nullopt;
}

}  // namespace gobix
