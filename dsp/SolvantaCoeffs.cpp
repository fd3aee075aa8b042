/*
 * Turns the filter parameters into digital biquad coefficients in three steps: build an analogue
 * prototype, derive a digital starting section, then refine that section by iterative fitting to
 * the prototype's magnitude. update decides whether a design is due and picks designPass or
 * designOther. Both drive one shared fitter in a fixed order, setFitterTargets, startFit, then
 * runFit, so one fit must finish before the next is set up. When a fit cannot start or is
 * rejected, the starting section is used instead.
 */
#include "dsp/SolvantaCoeffs.h"

#include "dsp/Analog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shelves and bells below this size are no filter at all.
constexpr double kInactiveBelowDb = 0.01;

// High- and low-pass Q is pulled toward 0.707 above 17 kHz, reaching it at 22.05 kHz. Fixed in
// Hz: the pull shapes the top octave of the audible range at any rate.
constexpr float kQPullStartHz = 17000.0f;
constexpr float kQPullEndHz = 22050.0f;
constexpr float kQPullSpanHz = 5050.0f;
constexpr float kQPullTarget = 0.707f;

// Iteration limits of the fits and the errors above which a fit is not used.
constexpr int kPassIterations = 100;
constexpr int kOnePoleIterations = 10;
constexpr int kOtherIterations = 50;
// Applied to the one-pole, shelf and bell fits; the second-order pass fit is kept whenever it is
// finite.
constexpr double kAcceptBelowError = 1.0;
constexpr double kOtherFitFromError = 1e-18;

bool finiteSection(const double* section) {
    for (int i = 0; i < kDigitalSectionSize; ++i)
        if (!std::isfinite(section[i])) return false;
    return true;
}

bool isPassType(int type) {
    return type == kTypeHPF || type == kTypeLPF;
}

// Orders outside 1..8 must not index past the four sections the design holds.
int designOrder(int order) {
    return std::clamp(order, 1, 2 * kMaxSections);
}

} // namespace

// The cache starts out equal to the inherited defaults, so even update(true) designs nothing until
// a parameter or the sample rate differs from them.
SolvantaCoeffs::SolvantaCoeffs()
    : cachedFrequency_(frequency), cachedGain_(gain), cachedQ_(q), cachedShift_(shift),
      cachedInteraction_(interaction), cachedType_(type), cachedOrder_(order),
      cachedBypass_(bypass), cachedSampleRate_(sampleRate) {}

bool SolvantaCoeffs::unchanged() const {
    // Exact float comparisons: a NaN never compares equal, so it counts as a change.
    return frequency == cachedFrequency_ && gain == cachedGain_ && q == cachedQ_ &&
           shift == cachedShift_ && interaction == cachedInteraction_ && type == cachedType_ &&
           order == cachedOrder_ && bypass == cachedBypass_ && sampleRate == cachedSampleRate_;
}

void SolvantaCoeffs::storeCache() {
    cachedFrequency_ = frequency;
    cachedGain_ = gain;
    cachedQ_ = q;
    cachedShift_ = shift;
    cachedInteraction_ = interaction;
    cachedType_ = type;
    cachedOrder_ = order;
    cachedBypass_ = bypass;
    cachedSampleRate_ = sampleRate;
}

void SolvantaCoeffs::update(bool force) {
    if (!force || unchanged()) return;
    // Stored before the branches so that flat, bypassed and inactive results also count as done
    // and are not repeated.
    storeCache();
    if (type == kTypeFlat || bypass != 0) {
        setFlat(false);
        return;
    }
    const bool gainType = type == kTypeLowShelf || type == kTypeBell || type == kTypeHighShelf;
    if (gainType && static_cast<double>(std::fabs(gain)) < kInactiveBelowDb) {
        inactive = 1;
        setFlat(false);
        return;
    }
    inactive = 0;
    const float designFreqHz = clampDesignFrequency(frequency, sampleRate);
    if (isPassType(type))
        designPass(designFreqHz);
    else
        designOther(designFreqHz);
}

void SolvantaCoeffs::setFitterTargets(const double* sections, int numSections) {
    float targets[BiquadFitter::kNumPoints];
    for (int j = 0; j < BiquadFitter::kNumPoints; ++j) {
        const float f = static_cast<float>(fitter_.omega[j] * sampleRate);
        targets[j] = analogSectionsMagnitude(sections, numSections, f);
    }
    fitter_.setTarget(targets);
}

bool SolvantaCoeffs::startFit(const double* section, double& startError) {
    // The fitter takes the numerator scaled to a leading 1, so b0 must be non-zero: {0.5, 1, 0.5,
    // a1, a2} becomes x = {2, 1, a1, a2}. The gain is not passed on; runFit reads it back as g.
    if (section[0] == 0.0 || !finiteSection(section)) return false;
    fitter_.x[0] = section[1] / section[0];
    fitter_.x[1] = section[2] / section[0];
    fitter_.x[2] = section[3];
    fitter_.x[3] = section[4];
    fitter_.begin();
    startError = fitter_.error();
    return true;
}

bool SolvantaCoeffs::runFit(int maxIterations, double& finalError, double* out) {
    for (int i = 0; i < maxIterations; ++i)
        if (fitter_.iterate() == 0) break;
    finalError = fitter_.error();
    // Undoes startFit's scaling: g takes the place of b0 and multiplies the two numerator ratios,
    // while a1 and a2 pass through.
    const double fitted[kDigitalSectionSize] = {
        fitter_.g, fitter_.g * fitter_.x[0], fitter_.g * fitter_.x[1], fitter_.x[2], fitter_.x[3]};
    // A fit that ended on a non-finite error or section is never used.
    if (!std::isfinite(finalError) || !finiteSection(fitted)) return false;
    std::copy(fitted, fitted + kDigitalSectionSize, out);
    return true;
}

float SolvantaCoeffs::pulledQ(float designFreqHz) const {
    if (!(designFreqHz > kQPullStartHz)) return q;
    // Past 22.05 kHz (only reachable at high rates) the pull stays complete instead of turning
    // the factor negative.
    const float h = std::max((kQPullEndHz - designFreqHz) / kQPullSpanHz, 0.0f);
    // At 19525 Hz h is 0.5 and its cube 0.125, so a Q of 2 becomes 0.707 + 1.293 * 0.125, about
    // 0.869. The cube moves Q quickly just above 17 kHz and lets it settle smoothly at the end.
    return kQPullTarget + (q - kQPullTarget) * (h * h * h);
}

void SolvantaCoeffs::designPass(float designFreqHz) {
    const int passOrder = designOrder(order);
    const int numSections = sectionsForOrder(passOrder);
    const float omegaHz = static_cast<float>(2.0 * kPi * designFreqHz);
    double proto[kMaxSections * kAnalogSectionSize];
    analogPrototype(proto, bypass, type, omegaHz, gain, pulledQ(designFreqHz), shift, interaction,
                    passOrder);

    double sections[kMaxSections * kDigitalSectionSize] = {};
    for (int k = 0; k < kMaxSections; ++k) sections[k * kDigitalSectionSize] = 1.0;
    double mapped[kDigitalSectionSize];
    analogToDigital(proto, mapped, sampleRate, designFreqHz);

    if (passOrder > 1) {
        // Only the first prototype section is fitted; the result is then copied to every section
        // in use.
        setFitterTargets(proto, 1);
        double startError = 0.0, finalError = 0.0;
        if (startFit(mapped, startError) && startError != 0.0)
            runFit(kPassIterations, finalError, mapped);
        for (int k = 0; k < numSections; ++k)
            std::copy(mapped, mapped + kDigitalSectionSize, sections + k * kDigitalSectionSize);
    }
    // An odd order ends in a one-pole section, which overwrites the last copy made above. At order
    // 1 the block above is skipped and the one-pole is all that gets fitted.
    if ((passOrder & 1) != 0) {
        double onePole[kDigitalSectionSize];
        designOnePole(designFreqHz, proto + (numSections - 1) * kAnalogSectionSize, onePole);
        std::copy(onePole, onePole + kDigitalSectionSize,
                  sections + (numSections - 1) * kDigitalSectionSize);
    }
    setTargetCoefficients(sections);
}

void SolvantaCoeffs::designOnePole(float designFreqHz, const double* protoSection, double* out) {
    // Start from the one-pole low-pass whose -3 dB point is at the corner (pole 1 - l).
    const double c = std::cos(2.0 * kPi * designFreqHz / sampleRate);
    // c lies in [-1, 1], so both factors are at most zero and the root is real. At a quarter of
    // the sample rate c = 0, giving l = sqrt(3) - 1 = 0.732 and a pole at 0.268.
    const double l = c - 1.0 + std::sqrt((c - 1.0) * (c - 3.0));
    if (type == kTypeLPF) {
        const double start[kDigitalSectionSize] = {l, 0.0, 0.0, l - 1.0, 0.0};
        std::copy(start, start + kDigitalSectionSize, out);
    } else {
        // The two numerator terms cancel at DC, so this shares the low-pass's pole but blocks a
        // constant input.
        const double start[kDigitalSectionSize] = {1.0 - l, l - 1.0, 0.0, l - 1.0, 0.0};
        std::copy(start, start + kDigitalSectionSize, out);
    }
    setFitterTargets(protoSection, 1);
    double startError = 0.0, finalError = 0.0;
    if (!startFit(out, startError) || startError == 0.0) return;
    double fitted[kDigitalSectionSize];
    if (runFit(kOnePoleIterations, finalError, fitted) && finalError < kAcceptBelowError)
        std::copy(fitted, fitted + kDigitalSectionSize, out);
}

void SolvantaCoeffs::designOther(float designFreqHz) {
    const int otherOrder = designOrder(order);
    const int numSections = sectionsForOrder(otherOrder);
    const float omegaHz = static_cast<float>(2.0 * kPi * designFreqHz);
    double proto[kMaxSections * kAnalogSectionSize];
    analogPrototype(proto, bypass, type, omegaHz, gain, q, shift, interaction, otherOrder);

    double start[kDigitalSectionSize];
    if (type == kTypeBell) {
        // The first argument is the square root of the linear gain: 12 dB gives 10^0.3, about 2,
        // where the full gain is about 4.
        const double qPrime =
            interactionQ(std::pow(10.0, gain / 40.0), q, std::pow(10.0, -interaction / 20.0));
        designBell(gain, designFreqHz, qPrime, sampleRate, start);
    }
    // The mapped section stands in should the bell formulas ever leave their domain.
    if (type != kTypeBell || !finiteSection(start))
        analogToDigital(proto, start, sampleRate, designFreqHz);

    // All prototype sections form the target although a single digital section is fitted, so a
    // higher-order shape is approximated rather than cascaded.
    setFitterTargets(proto, numSections);
    double startError = 0.0, finalError = 0.0;
    double fitted[kDigitalSectionSize];
    // A start error at or below the threshold, or a NaN one, skips the fit and keeps the start.
    if (startFit(start, startError) && startError > kOtherFitFromError &&
        runFit(kOtherIterations, finalError, fitted) && finalError < kAcceptBelowError)
        std::copy(fitted, fitted + kDigitalSectionSize, start);
    setSingleSection(start);
}
