/*
 * Fits the design into a room, rounding down to a whole zoom where pixels are coarse.
 */
#include "frontend/zoom_choice.h"

#include <algorithm>
#include <cmath>

namespace gobix::frontend {

double zoom_choice(double width, double height, double ratio) {
    const double fits = std::min(width / kDesignWidth, height / kDesignHeight);
    // Negated comparisons, so that NaN lands here too.
    if (!(fits > 0) || !std::isfinite(fits) || !(ratio > 0) || !std::isfinite(ratio)) {
        return 1;
    }
    const double whole = std::floor(fits);
    if (ratio < 2 && whole >= 2) {
        return whole;
    }
    return fits;
}

}  // namespace gobix::frontend
