#pragma once

#include "plugin/AnalyserRing.h"

// The last steps of a stereo chunk after the engine, merged into one pass over its samples:
// output gain, both meter envelopes, analyser capture, clip scan and the conversion to the
// host's format. The envelopes are a serial recursion per sample (subtract, multiply, select,
// add); the rest is independent per sample and runs in the shadow of that latency instead of in
// passes of its own. It gives the bits of the same steps taken one after the other (the tests'
// finishStereoChunkPlain, tests/support/PlainOutputPass.h).
//
// Threads: the audio thread.

struct OutputPassSettings {
    double gain;
    double attack, release; // meterCoefficient
    double clipThreshold;   // a sample whose magnitude is above it clips
};

struct OutputPassState {
    double envL = 0.0, envR = 0.0; // the meter envelopes
    int writePos = 0;              // the analyser's write position
};

// The block loop's own separate steps: x scaled in place, and whether any sample's magnitude is
// above threshold.
namespace outputpass {
void scale(double* x, int count, double factor) noexcept;
bool exceeds(const double* x, int count, double threshold) noexcept;
} // namespace outputpass

// left and right (numFrames samples each) are scaled by the gain in place, followed by the
// envelopes, captured into ring from state.writePos on and stored to outL and outR (which may
// not overlap them). Returns whether a sample clipped.
template <class Sample>
bool finishStereoChunk(double* left, double* right, Sample* outL, Sample* outR, int numFrames,
                       const OutputPassSettings& settings, OutputPassState& state,
                       AnalyserRing& ring) noexcept;
