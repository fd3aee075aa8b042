/*
 * Converts between normalised and plain values for each curve and derives the step counts from the
 * same ranges. Both directions clamp their input first and their result last, so rounding, a NaN
 * or the top end of a list cannot leave the range. The list curves share the divisor R + 1 in both
 * directions, and a change to one must be matched in the other.
 */
#include "plugin/ParamCurve.h"

#include <cmath>

namespace {

// NaN-safe clamp: a NaN lands on lo.
float clampTo(float x, float lo, float hi) {
    if (!(x >= lo)) return lo;
    return x > hi ? hi : x;
}

// floor(minValue + (R + 1) * n) reduced to a multiple of step (the remainder of truncating
// integer division, as the list curves define it).
float listEntry(float n, float minValue, float range, int step) {
    // The + 1 gives each integer an equal share of 0..1. For 6..48 in steps of 6, n = 0.5 gives
    // floor(27.5) = 27, less the remainder 3, so 24.
    const int d = static_cast<int>(std::floor(minValue + (range + 1.0f) * n));
    return static_cast<float>(d - d % step);
}

} // namespace

float mapNormalizedToPlain(float n, float minValue, float maxValue, int curve) {
    n = clampTo(n, 0.0f, 1.0f);
    const float range = maxValue - minValue;
    float p = 0.0f;
    switch (curve) {
    case kCurveLinear:
        p = minValue + range * n;
        break;
    case kCurveLog:
        // Equal steps of n multiply by equal ratios: 50..200 at 0.5 gives 100. Both bounds must be
        // non-zero and of the same sign.
        p = minValue * std::exp(std::log(maxValue / minValue) * n);
        break;
    case kCurveSquare:
        p = minValue + range * n * n;
        break;
    case kCurveCube:
        p = minValue + range * n * n * n;
        break;
    case kCurveInteger:
        p = listEntry(n, minValue, range, 1);
        break;
    case kCurveStep6:
        p = listEntry(n, minValue, range, 6);
        break;
    case kCurveSwitch:
        p = std::floor(minValue + range * n);
        break;
    case kCurveStep12:
        p = listEntry(n, minValue, range, 12);
        break;
    default:
        break;
    }
    // Needed by the lists: 0..4 at n = 1 computes 5, which becomes 4 here.
    return clampTo(p, minValue, maxValue);
}

float mapPlainToNormalized(float p, float minValue, float maxValue, int curve) {
    p = clampTo(p, minValue, maxValue);
    const float range = maxValue - minValue;
    float n = 0.0f;
    switch (curve) {
    case kCurveLinear:
    case kCurveSwitch:
        n = (p - minValue) / range;
        break;
    case kCurveLog:
        n = std::log(p / minValue) / std::log(maxValue / minValue);
        break;
    case kCurveSquare:
        n = static_cast<float>(std::sqrt(static_cast<double>((p - minValue) / range)));
        break;
    case kCurveCube:
        n = static_cast<float>(std::pow(static_cast<double>((p - minValue) / range), 1.0 / 3.0));
        break;
    case kCurveInteger:
    case kCurveStep6:
    case kCurveStep12:
        // The lower edge of the entry's share, so the last entry stays below 1: 48 in 6..48 gives
        // 42/43.
        n = (p - minValue) / (range + 1.0f);
        break;
    default:
        return 0.0f;
    }
    // Equal bounds make the continuous curves divide 0 by 0; that NaN becomes 0 here.
    return clampTo(n, 0.0f, 1.0f);
}

int curveStepCount(float minValue, float maxValue, int curve) {
    const int range = static_cast<int>(maxValue - minValue);
    switch (curve) {
    case kCurveLinear:
    case kCurveLog:
    case kCurveSquare:
    case kCurveCube:
        return 0;
    case kCurveSwitch:
        return 1;
    case kCurveStep6:
        // 6..48 gives 42 / 6 + 1 = 8 entries; the count is right only when minValue is itself a
        // multiple of the step.
        return range / 6 + 1;
    case kCurveStep12:
        return range / 12 + 1;
    default:
        return range + 1;
    }
}

int curveStepSize(int curve) {
    if (curve == kCurveStep12) return 12;
    if (curve == kCurveStep6) return 6;
    return 1;
}

bool isListCurve(int curve) {
    return curve == kCurveInteger || curve == kCurveStep6 || curve == kCurveStep12;
}
