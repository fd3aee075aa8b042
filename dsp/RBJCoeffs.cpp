/*
 * Turns a filter type, frequency, gain and Q into one second-order section by closed formulas. The
 * update clamps the frequency, derives the angle, gain and bandwidth terms, picks a formula by
 * type and divides by a0. The section then goes to the cascade padded with unity sections. No
 * result is cached here, so each update recomputes from the current fields.
 */
#include "dsp/RBJCoeffs.h"

#include "dsp/Analog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.41421356237309504880;
// Shelf Q moves from 1/sqrt(2) at 0 dB to the skewed Q itself at 16 dB: exponent |gain| / 16.
constexpr double kShelfExponentPerDb = 0.0625;

struct Biquad {
    double b0, b1, b2, a0, a1, a2;
};

// Here a is the full linear gain: a low shelf reaches a at DC and 1 at Nyquist, a high shelf the
// reverse. At 0 dB, e is 0 and both Qs become 1/sqrt(2), so numerator equals denominator and the
// section is exactly unity.
Biquad shelfBiquad(bool low, double a, double c, double sn, double q, double shift, double gainDb) {
    double s = shift / 100.0;
    if (1.0 / kSqrt2 > q) s = 0.0;
    const double e = std::fabs(gainDb) * kShelfExponentPerDb;
    // With shift within -100..100 both pow bases stay at least 1: at shift 100, q - skew is
    // exactly 1/sqrt(2).
    const double skew = (q - 1.0 / kSqrt2) * s;
    const double qa = std::pow((q - skew) * kSqrt2, e) / kSqrt2;
    const double qb = std::pow((q + skew) * kSqrt2, e) / kSqrt2;
    const double rootA = std::sqrt(a);
    const double num = rootA * sn / qa, den = sn / qb;
    // The low shelf weighs A on the low side (1 - c), the high shelf on the high side (1 + c).
    const double lowSide = low ? 1.0 - c : 1.0 + c;
    const double highSide = low ? 1.0 + c : 1.0 - c;
    const double mid =
        low ? 2.0 * a * (1.0 - c) - 2.0 * (1.0 + c) : 2.0 * (1.0 - c) - 2.0 * a * (1.0 + c);
    return {a * lowSide + num + highSide,
            mid,
            a * lowSide - num + highSide,
            2.0 + den,
            -4.0 * c,
            2.0 - den};
}

} // namespace

float clampDesignFrequency(float freqHz, float sampleRateHz) {
    const float highest = kMaxDesignNormFreq * sampleRateHz;
    // Written so that a NaN frequency ends at the upper bound rather than passing through.
    if (!(freqHz < highest)) return highest;
    return std::max(freqHz, kMinDesignFreqHz);
}

void RBJCoeffs::setSingleSection(const double* section) {
    double all[kMaxSections * kDigitalSectionSize] = {};
    std::copy(section, section + kDigitalSectionSize, all);
    // The first value of a section is b0; left at zero it would silence the whole cascade.
    for (int k = 1; k < kMaxSections; ++k) all[k * kDigitalSectionSize] = 1.0;
    setTargetCoefficients(all);
}

void RBJCoeffs::update(bool /*force*/) {
    const float freqHz = clampDesignFrequency(frequency, sampleRate);
    const double w0 = 2.0 * kPi * freqHz / sampleRate;
    const double c = std::cos(w0), sn = std::sin(w0);
    // The bell applies a in both numerator and denominator, so its peak is a squared: 12 dB gives
    // a = 1.995 and a peak of 3.98. Shelves apply the gain once, hence 20.
    const double a = std::pow(10.0, gain / (type == kTypeBell ? 40.0 : 20.0));
    float qPrime = q;
    if (type == kTypeBell || type == kTypeBandPass)
        qPrime = static_cast<float>(interactionQ(a, q, std::pow(10.0, -interaction / 20.0)));
    const double alpha = sn / static_cast<double>(2.0f * qPrime);

    Biquad bq{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    switch (type) {
    case kTypeHPF:
        bq = {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        break;
    case kTypeLowShelf:
    case kTypeHighShelf:
        bq = shelfBiquad(type == kTypeLowShelf, a, c, sn, qPrime, shift, gain);
        break;
    case kTypeBell:
        bq = {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a};
        break;
    case kTypeNotch:
        bq = {1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha};
        break;
    case kTypeLPF:
        bq = {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        break;
    case kTypeBandPass:
        bq = {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
        break;
    case kTypeAllPass:
        bq = {1 - alpha, -2 * c, 1 + alpha, 1 + alpha, -2 * c, 1 - alpha};
        break;
    default:
        break; // flat, and any code outside the table
    }
    // The section layout has no slot for a0, so it is divided out and implied as 1.
    const double section[kDigitalSectionSize] = {bq.b0 / bq.a0, bq.b1 / bq.a0, bq.b2 / bq.a0,
                                                 bq.a1 / bq.a0, bq.a2 / bq.a0};
    setSingleSection(section);
}
