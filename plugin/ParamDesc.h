#pragma once

#include "plugin/ParamCurve.h"
#include "plugin/ParamIds.h"

#include <array>

// One parameter's descriptor. In ParamDescTable, value is the plain default and normalized the
// normalised default; in an instance's live copy they are the current value in both forms, the
// plain one on the base curve alone (band gains stay in -1..1, band frequencies unshifted).
struct ParamDesc {
    char name[32];  // display name; host title and short title
    char label[32]; // unit label or the option list of a list parameter; host units
    float value;
    float minValue;
    float maxValue;
    int curve; // ParamCurve
    float normalized;
};

// The 53 descriptors in id order: the one table behind host info, value text, GUI ranges and
// the state writer. Built once at start-up with its normalised defaults filled in; read-only
// afterwards, so any thread may read it.
extern const std::array<ParamDesc, kNumParams> ParamDescTable;

// Plain and normalised conversions on a row's own range and curve.
inline float rowToPlain(const ParamDesc& row, float n) {
    return mapNormalizedToPlain(n, row.minValue, row.maxValue, row.curve);
}
inline float rowToNormalized(const ParamDesc& row, float p) {
    return mapPlainToNormalized(p, row.minValue, row.maxValue, row.curve);
}
