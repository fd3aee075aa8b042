#pragma once

#include "plugin/AnalyserRing.h"
#include "plugin/MeterBallistics.h"
#include "plugin/OutputPass.h"

// The output pass's steps one after the other, the reference the merged pass
// (finishStereoChunk) must give to the bit: the block loop's scaling, the plain envelope
// formula, AnalyserRing::capture, the clip scan and the conversion to the host's format.
//
// Threads: the caller's; as finishStereoChunk.
template <class Sample>
bool finishStereoChunkPlain(double* left, double* right, Sample* outL, Sample* outR, int numFrames,
                            const OutputPassSettings& settings, OutputPassState& state,
                            AnalyserRing& ring) noexcept {
    outputpass::scale(left, numFrames, settings.gain);
    outputpass::scale(right, numFrames, settings.gain);
    updateMeterEnvelopesPlain(state.envL, state.envR, left, right, numFrames, settings.attack,
                              settings.release);
    state.writePos = ring.capture(left, right, state.writePos, numFrames);
    const bool clipped = outputpass::exceeds(left, numFrames, settings.clipThreshold) ||
                         outputpass::exceeds(right, numFrames, settings.clipThreshold);
    for (int i = 0; i < numFrames; ++i) outL[i] = static_cast<Sample>(left[i]);
    for (int i = 0; i < numFrames; ++i) outR[i] = static_cast<Sample>(right[i]);
    return clipped;
}
