/*
 * Converts doubles to int32 with saturation, NaN giving 0: RoundHalfAway rounds halves away from
 * zero and TruncateToInt drops the fraction.
 */
#include "render/core/PrintRecords.h"

#include <cmath>
#include <limits>

namespace tavi {

int32_t RoundHalfAway(double x) {
    const double r = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    // The negated test also catches NaN, which fails every comparison, before the cast could see
    // it.
    if (!(r > double(std::numeric_limits<int32_t>::min()))) {
        return std::isnan(r) ? 0 : std::numeric_limits<int32_t>::min();
    }
    if (r >= double(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return int32_t(r);
}

int32_t TruncateToInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

}  // namespace tavi
