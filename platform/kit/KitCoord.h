#pragma once

#include "platform/kit/CPoint.h"

#include <cmath>
#include <cstdint>

// Pixel arithmetic on values a layout may give in any size (positions, offsets, ranges): sums
// are formed wide and brought back into a range far inside CCoord, so no sum overflows and no
// conversion leaves the type's range.
//
// Threads: any (pure functions).
constexpr CCoord kCoordLimit = 1 << 30;

inline CCoord saturatedCoord(std::int64_t v) {
    if (v > kCoordLimit) return kCoordLimit;
    if (v < -kCoordLimit) return -kCoordLimit;
    return static_cast<CCoord>(v);
}

// Rounded down; NaN reads as 0.
inline CCoord saturatedCoord(double v) {
    if (std::isnan(v)) return 0;
    const double f = std::floor(v);
    if (f > kCoordLimit) return kCoordLimit;
    if (f < -kCoordLimit) return -kCoordLimit;
    return static_cast<CCoord>(f);
}
