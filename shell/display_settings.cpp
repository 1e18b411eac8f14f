/*
 * Checks a scale factor given as text and returns either nothing or the end of an error sentence,
 * with the value made fit to print.
 */
#include "shell/display_settings.h"

#include <charconv>
#include <cmath>

namespace gobix {

namespace {

// A setting as it can be shown in one line: its first 32 bytes, anything but printable ASCII as
// '?'.
std::string shown(std::string_view value) {
    std::string text(value.substr(0, 32));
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
    // An empty or blank value counts as not set, which is no problem.
    if (value.empty()) {
        return std::nullopt;
    }
    double factor = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), factor);
    // The whole text must be the number, so "1.5x" is refused. from_chars also accepts "nan",
    // which would pass both range comparisons, hence the isfinite test.
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(factor) ||
        factor < kLeastScaleFactor || factor > kGreatestScaleFactor) {
        return "must be a number from 0.25 to 8, not '" + shown(value) + "'";
    }
    return std::nullopt;
}

}  // namespace gobix
