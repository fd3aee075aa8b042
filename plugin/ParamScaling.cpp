/*
 * Converts through the row's base curve, then multiplies band gains and frequencies by the live
 * kScale and kFShift values; the inverse divides first and applies the curve last.
 */
#include "plugin/ParamScaling.h"

#include "dsp/EQBank.h"

float ParamScaling::normalizedToPlain(int id, float n) const {
    if (id < 0 || id >= kNumParams) return 0.0f;
    float p = rowToPlain(params[id], n);
    if (bandOf(kBandGainParams, id)) {
        p *= params[kScale].value;
    } else if (bandOf(kBandFrequencyParams, id)) {
        p = static_cast<float>(static_cast<double>(p) * params[kFShift].value * 0.01);
    } else if (const int band = bandOf(kBandQParams, id); band && bank) {
        p = static_cast<float>(bank->getTrueQ(p, band));
    }
    return p;
}

float ParamScaling::plainToNormalized(int id, float p) const {
    if (id < 0 || id >= kNumParams) return 0.0f;
    if (bandOf(kBandGainParams, id)) {
        const float scale = params[kScale].value;
        // A zero kScale flattens every gain to 0, so no quotient exists and 0 is used.
        p = scale == 0.0f ? 0.0f : p / scale;
    } else if (bandOf(kBandFrequencyParams, id)) {
        const double shift = static_cast<double>(params[kFShift].value) * 0.01;
        p = shift == 0.0 ? p : static_cast<float>(p / shift);
    }
    return rowToNormalized(params[id], p);
}
