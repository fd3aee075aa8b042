#pragma once

#include "dsp/BiquadFitter.h"
#include "dsp/RBJCoeffs.h"

// The product's designer: analogue prototype -> digital biquad (matched mapping blended toward
// the bilinear transform, or a bell with prescribed Nyquist gain) -> least-squares refinement of
// the magnitude against the prototype. Designs only on update(true), and only when a parameter
// or the sample rate changed since the last design. Control side only.
class SolvantaCoeffs : public virtual RBJCoeffs {
public:
    SolvantaCoeffs();
    ~SolvantaCoeffs() override = default;
    void update(bool force) override;

private:
    bool unchanged() const;
    void storeCache();
    void designPass(float designFreqHz);
    void designOnePole(float designFreqHz, const double* protoSection, double* out);
    void designOther(float designFreqHz);
    // High- and low-pass Q, pulled toward 0.707 near the top of the audible range.
    float pulledQ(float designFreqHz) const;
    // Targets for the fitter: the analogue magnitude of `numSections` sections at the grid.
    void setFitterTargets(const double* sections, int numSections);
    // Starts the fitter from a digital section; false when the section cannot start a fit.
    bool startFit(const double* section, double& startError);
    // Iterates up to maxIterations; writes the fitted section to out unless it or its error is
    // not finite (then returns false and out is untouched).
    bool runFit(int maxIterations, double& finalError, double* out);

    float cachedFrequency_;
    float cachedGain_;
    float cachedQ_;
    float cachedShift_;
    float cachedInteraction_;
    int cachedType_;
    int cachedOrder_;
    int cachedBypass_;
    float cachedSampleRate_;
    BiquadFitter fitter_;
};
