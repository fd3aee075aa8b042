#pragma once

#include "dsp/EQ.h"

// Design frequencies are clamped below Nyquist here, for every designer: at or above fs/2 the
// prewarping tangent is infinite and the mappings divide by it. 0.49 fs keeps tan(pi f/fs)
// below 32, where every mapping is well conditioned, at every rate from 8 kHz to 384 kHz.
// The lower bound only keeps a zero or negative frequency (never passed by the product, whose
// ranges start at 5 Hz) from dividing by zero.
constexpr float kMaxDesignNormFreq = 0.49f;
constexpr float kMinDesignFreqHz = 1.0f;
float clampDesignFrequency(float freqHz, float sampleRateHz);

// One-biquad designer from closed formulas (the RBJ audio-EQ cookbook, and prewarped bilinear
// shelves). Control side only.
class RBJCoeffs : public virtual EQ {
public:
    ~RBJCoeffs() override = default;
    void update(bool force) override;

protected:
    // Hands one section {b0, b1, b2, a1, a2} to the cascade; any further active sections (an
    // order above 2 on a one-section type) get unity.
    void setSingleSection(const double* section);
};
