/*
 * Pins the conversion between normalised values from 0 to 1 and plain parameter values, curve by
 * curve and over the whole ParamDescTable. Tables of worked points call the two mapping functions
 * with a free choice of range; the later tests go through rowToPlain and rowToNormalized, which
 * take a descriptor row. Those check properties of the table: list entries survive the round trip,
 * continuous curves invert each other, and plain values do not fall as the normalised value rises.
 */
#include "plugin/ParamDesc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One point on a curve; the same struct serves both directions, so in and out trade units.
struct CurveCase {
    const char* what;
    float minValue, maxValue;
    int curve;
    float in; // normalised for toPlain, plain for toNormalized
    float out;
    float tolerance;
};

const float kNaN = std::nanf("");

} // namespace

// Tolerances: 0 where the curve's arithmetic is exact at that point; 1e-6 for single-precision
// exp/log/pow results near 1.
TEST(ParamCurve, MapsNormalisedToPlainOnEveryCurve) {
    // An integer range of 0 to 4 splits 0..1 into five equal parts: 0.1999 * 5 is below 1 and
    // gives 0, 0.2 gives 1, and 1.0 would give 5 and is held at 4. An unknown curve gives 0 held
    // to the range, hence 5 for a range of 5 to 10. NaN counts as the bottom.
    const CurveCase cases[] = {
        {"linear", -36, 36, kCurveLinear, 0.75f, 18, 0},
        {"linear below 0", -36, 36, kCurveLinear, -0.2f, -36, 0},
        {"linear above 1", -36, 36, kCurveLinear, 1.7f, 36, 0},
        {"linear NaN", -36, 36, kCurveLinear, kNaN, -36, 0},
        {"log middle", 50, 200, kCurveLog, 0.5f, 100, 1e-4f},
        {"log top", 10, 22000, kCurveLog, 1.0f, 22000, 0.05f},
        {"square", 0, 10, kCurveSquare, 0.5f, 2.5f, 0},
        {"cube", 0, 12, kCurveCube, 0.5f, 1.5f, 0},
        {"integer", 0, 4, kCurveInteger, 0.1999f, 0, 0},
        {"integer", 0, 4, kCurveInteger, 0.2f, 1, 0},
        {"integer top clamps", 0, 4, kCurveInteger, 1.0f, 4, 0},
        {"step6", 6, 48, kCurveStep6, 0.5f, 24, 0},
        {"step6 bottom", 6, 48, kCurveStep6, 0.0f, 6, 0},
        {"step6 top", 6, 48, kCurveStep6, 1.0f, 48, 0},
        {"switch below 1", 0, 1, kCurveSwitch, 0.999f, 0, 0},
        {"switch at 1", 0, 1, kCurveSwitch, 1.0f, 1, 0},
        {"step12", 0, 48, kCurveStep12, 0.5f, 24, 0},
        {"step12 between", 0, 48, kCurveStep12, 0.3f, 12, 0},
        {"unknown curve", 0, 10, 9, 0.5f, 0, 0},
        {"unknown curve clamps", 5, 10, 9, 0.5f, 5, 0},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(mapNormalizedToPlain(c.in, c.minValue, c.maxValue, c.curve), c.out, c.tolerance)
            << c.what;
}

TEST(ParamCurve, MapsPlainToNormalisedOnEveryCurve) {
    // A list entry maps to its offset over the count of whole numbers in the range: 2 / 5 = 0.4,
    // and for orders from 6 to 48, (12 - 6) / 43.
    const CurveCase cases[] = {
        {"linear", -36, 36, kCurveLinear, 18, 0.75f, 0},
        {"linear above max", -36, 36, kCurveLinear, 99, 1, 0},
        {"linear NaN", -36, 36, kCurveLinear, kNaN, 0, 0},
        {"log", 50, 200, kCurveLog, 100, 0.5f, 1e-6f},
        {"square", 0, 10, kCurveSquare, 2.5f, 0.5f, 1e-6f},
        {"cube", 0, 12, kCurveCube, 1.5f, 0.5f, 1e-6f},
        {"mode entry 2", 0, 4, kCurveInteger, 2, 0.4f, 0},
        {"slot 3", 0, 7, kCurveInteger, 3, 0.375f, 0},
        {"order 12", 6, 48, kCurveStep6, 12, 6.0f / 43.0f, 0},
        {"switch", 0, 1, kCurveSwitch, 1, 1, 0},
        {"step12", 0, 48, kCurveStep12, 24, 24.0f / 49.0f, 0},
        {"unknown curve", 0, 10, 9, 5, 0, 0},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(mapPlainToNormalized(c.in, c.minValue, c.maxValue, c.curve), c.out, c.tolerance)
            << c.what;
}

TEST(ParamCurve, StepCountsAndSizesFollowTheCurve) {
    struct Case {
        float minValue, maxValue;
        int curve;
        int steps, size;
    };
    // A step count of 0 marks a continuous curve. For lists it counts entries, not gaps: orders
    // from 6 to 48 in sixes are 8.
    const Case cases[] = {
        {-36, 36, kCurveLinear, 0, 1}, {5, 22000, kCurveLog, 0, 1},  {0, 1, kCurveSquare, 0, 1},
        {0, 12, kCurveCube, 0, 1},     {0, 4, kCurveInteger, 5, 1},  {6, 48, kCurveStep6, 8, 6},
        {0, 1, kCurveSwitch, 1, 1},    {0, 48, kCurveStep12, 5, 12}, {0, 7, 9, 8, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(curveStepCount(c.minValue, c.maxValue, c.curve), c.steps) << c.curve;
        EXPECT_EQ(curveStepSize(c.curve), c.size) << c.curve;
    }
}

TEST(ParamCurve, EveryListEntrySurvivesConversionToNormalisedAndBack) {
    for (const ParamDesc& row : ParamDescTable) {
        if (!isListCurve(row.curve)) continue;
        const int step = curveStepSize(row.curve);
        for (int entry = static_cast<int>(row.minValue); entry <= static_cast<int>(row.maxValue);
             entry += step) {
            const float n = rowToNormalized(row, static_cast<float>(entry));
            EXPECT_EQ(rowToPlain(row, n), static_cast<float>(entry)) << row.name << " " << entry;
        }
    }
}

TEST(ParamCurve, HostStepsLandOnTheListEntries) {
    // The host spaces a list parameter's values k/stepCount for k = 0..stepCount; the extra
    // value 1.0 lands on the last entry.
    const ParamDesc& mode = ParamDescTable[kMode];
    const float modeEntries[] = {0, 1, 2, 3, 4, 4};
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(rowToPlain(mode, static_cast<float>(k) / 5.0f), modeEntries[k]) << k;
    const ParamDesc& order = ParamDescTable[kHPFOrder];
    // The expected orders agree with 6 + 43 * k / 8 cut to a whole number and then down to a
    // multiple of 6: k = 1 gives 11 and so 6 again, k = 2 gives 16 and so 12.
    const float orders[] = {6, 6, 12, 18, 24, 30, 36, 42, 48};
    for (int k = 0; k <= 8; ++k)
        EXPECT_EQ(rowToPlain(order, static_cast<float>(k) / 8.0f), orders[k]) << k;
}

TEST(ParamCurve, ContinuousCurvesInvertEachOther) {
    // 2e-6: single-precision exp/log (or pow in double rounded to float) across the range.
    for (const ParamDesc& row : ParamDescTable) {
        // These curves map a span of normalised values to one plain value, so n could not come
        // back.
        if (isListCurve(row.curve) || row.curve == kCurveSwitch) continue;
        for (int i = 0; i <= 64; ++i) {
            const float n = static_cast<float>(i) / 64.0f;
            EXPECT_NEAR(rowToNormalized(row, rowToPlain(row, n)), n, 2e-6f) << row.name << " " << n;
        }
    }
}

TEST(ParamCurve, PlainValuesRiseWithTheNormalisedValue) {
    for (const ParamDesc& row : ParamDescTable) {
        float previous = rowToPlain(row, 0.0f);
        for (int i = 1; i <= 256; ++i) {
            const float p = rowToPlain(row, static_cast<float>(i) / 256.0f);
            // Equal neighbours are allowed, since list and switch curves stay level between steps.
            EXPECT_GE(p, previous) << row.name;
            previous = p;
        }
        EXPECT_EQ(rowToPlain(row, 0.0f), row.minValue) << row.name;
    }
}
