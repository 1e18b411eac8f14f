// How far a series of ticks strays from the period it was meant to keep.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace gobix::bench {

using Clock = std::chrono::steady_clock;

// The absolute error of each interval between consecutive ticks against `period_ms`, sorted.
inline std::vector<double> interval_errors_ms(const std::vector<Clock::time_point>& ticks,
                                              double period_ms) {
    std::vector<double> errors;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const std::chrono::duration<double, std::milli> interval = ticks[i] - ticks[i - 1];
        errors.push_back(std::abs(interval.count() - period_ms));
    }
    std::sort(errors.begin(), errors.end());
    return errors;
}

// The nearest-rank percentile of sorted, non-empty values: `share` of them lie at or below it.
inline double percentile(const std::vector<double>& sorted, double share) {
    const auto rank = static_cast<std::size_t>(std::ceil(share * sorted.size()));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace gobix::bench
