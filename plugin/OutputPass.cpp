/*
 * Finishes a stereo chunk in one pass: finishStereoChunk chooses the envelope step from the two
 * coefficients, mergedPass lets the analyser ring split the chunk into runs, and mergedRun does
 * the work per sample. The envelopes stay in locals across the runs and reach the state flushed,
 * once per chunk. Where the short step turns out not to hold, only the envelopes are computed
 * again, from values saved beforehand; the scaled samples, ring contents and outputs of the first
 * pass stand.
 */
#include "plugin/OutputPass.h"

#include "plugin/MeterBallistics.h"

#include <atomic>
#include <cfloat>
#include <cmath>

namespace {

struct PassFlags {
    bool special = false; // an infinity or a NaN: the envelopes need the plain formula
    bool clipped = false;
};

// One run of the ring. Per sample only the two envelopes depend on the sample before; the
// scaling, conversions, stores and tests are independent of each other and of the recursion, so
// the processor overlaps them with its latency. The flags are or-ed without a branch.
template <bool kAttackFaster, class Sample>
void mergedRun(double* l, double* r, Sample* outL, Sample* outR, std::atomic<float>* ringL,
               std::atomic<float>* ringR, int n, const OutputPassSettings& s, double& envL,
               double& envR, PassFlags& flags) noexcept {
    // Locals, because the stores through the double pointers below could alias the settings and
    // force a reload for each sample.
    const double gain = s.gain, attack = s.attack, release = s.release;
    const double threshold = s.clipThreshold;
    double el = envL, er = envR;
    bool special = false, clipped = false;
    for (int i = 0; i < n; ++i) {
        const double xl = l[i] * gain, xr = r[i] * gain;
        l[i] = xl;
        r[i] = xr;
        el = meterStep<kAttackFaster>(el, xl, attack, release);
        er = meterStep<kAttackFaster>(er, xr, attack, release);
        const double al = std::fabs(xl), ar = std::fabs(xr);
        // The negated <= catches a NaN, which fails every comparison, along with both infinities.
        special |= !(al <= DBL_MAX) | !(ar <= DBL_MAX);
        // Strictly above: with a threshold of 1.0 a sample of -1.0 does not clip, and a NaN never
        // counts.
        clipped |= (al > threshold) | (ar > threshold);
        const float fl = static_cast<float>(xl), fr = static_cast<float>(xr);
        ringL[i].store(fl, std::memory_order_relaxed);
        ringR[i].store(fr, std::memory_order_relaxed);
        outL[i] = static_cast<Sample>(xl);
        outR[i] = static_cast<Sample>(xr);
    }
    // Handed on unflushed, so the place where a chunk is split into runs does not change the
    // envelopes' bits.
    envL = el;
    envR = er;
    flags.special |= special;
    flags.clipped |= clipped;
}

template <bool kAttackFaster, class Sample>
void mergedPass(double* left, double* right, Sample* outL, Sample* outR, int numFrames,
                const OutputPassSettings& s, OutputPassState& state, AnalyserRing& ring,
                PassFlags& flags) noexcept {
    double el = state.envL, er = state.envR;
    state.writePos = ring.captureWith(
        state.writePos, numFrames,
        [&](std::atomic<float>* ringL, std::atomic<float>* ringR, int from, int n) {
            // The ring pointers already stand at the run's first slot; the chunk's own pointers
            // still need the offset from.
            mergedRun<kAttackFaster>(left + from, right + from, outL + from, outR + from, ringL,
                                     ringR, n, s, el, er, flags);
        });
    state.envL = (el + 1.0) - 1.0;
    state.envR = (er + 1.0) - 1.0;
}

} // namespace

namespace outputpass {

void scale(double* x, int count, double factor) noexcept {
    for (int i = 0; i < count; ++i) x[i] *= factor;
}

bool exceeds(const double* x, int count, double threshold) noexcept {
    for (int i = 0; i < count; ++i)
        if (std::fabs(x[i]) > threshold) return true;
    return false;
}

} // namespace outputpass

template <class Sample>
bool finishStereoChunk(double* left, double* right, Sample* outL, Sample* outR, int numFrames,
                       const OutputPassSettings& settings, OutputPassState& state,
                       AnalyserRing& ring) noexcept {
    // Saved before the pass overwrites the state: both the check and the second computation need
    // the envelopes from before the chunk.
    const double envL = state.envL, envR = state.envR;
    PassFlags flags;
    // A NaN coefficient lands in the second branch, which does no harm: meterStepApplies rejects
    // it below and the envelopes are redone.
    if (settings.attack >= settings.release)
        mergedPass<true>(left, right, outL, outR, numFrames, settings, state, ring, flags);
    else
        mergedPass<false>(left, right, outL, outR, numFrames, settings, state, ring, flags);
    // Rare: the step does not hold; the plain formula again over the scaled samples.
    if (flags.special || !meterStepApplies(envL, settings.attack, settings.release) ||
        !meterStepApplies(envR, settings.attack, settings.release)) {
        state.envL = envL;
        state.envR = envR;
        updateMeterEnvelopesPlain(state.envL, state.envR, left, right, numFrames, settings.attack,
                                  settings.release);
    }
    return flags.clipped;
}

// The template's body is visible only in this file, so callers can link just the sample types
// instantiated here.
#define SOLVANTA_OUTPUT_PASS(Sample)                                                               \
    template bool finishStereoChunk<Sample>(double*, double*, Sample*, Sample*, int,               \
                                            const OutputPassSettings&, OutputPassState&,           \
                                            AnalyserRing&) noexcept;
SOLVANTA_OUTPUT_PASS(float)
SOLVANTA_OUTPUT_PASS(double)
#undef SOLVANTA_OUTPUT_PASS
