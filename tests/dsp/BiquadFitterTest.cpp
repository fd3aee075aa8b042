#include "dsp/BiquadFitter.h"
#include "dsp/Analog.h"
#include "dsp/FilterType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPoints = BiquadFitter::kNumPoints;

// |H| of the section {b0, b1, b2, a1, a2} at w radians per sample, from its definition.
double sectionMagnitude(const double* d, double w) {
    const double nr = d[0] + d[1] * std::cos(w) + d[2] * std::cos(2.0 * w);
    const double ni = -d[1] * std::sin(w) - d[2] * std::sin(2.0 * w);
    const double dr = 1.0 + d[3] * std::cos(w) + d[4] * std::cos(2.0 * w);
    const double di = -d[3] * std::sin(w) - d[4] * std::sin(2.0 * w);
    return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
}

// Sets the fitter's targets to scale times the section's magnitude on the fitter's own grid.
void targetSection(BiquadFitter& fitter, const double* section, double scale = 1.0) {
    float targets[kPoints];
    for (int i = 0; i < kPoints; ++i)
        targets[i] = static_cast<float>(scale * sectionMagnitude(section, fitter.omega[i]));
    fitter.setTarget(targets);
}

void startFrom(BiquadFitter& fitter, const double* section) {
    fitter.x[0] = section[1] / section[0];
    fitter.x[1] = section[2] / section[0];
    fitter.x[2] = section[3];
    fitter.x[3] = section[4];
    fitter.begin();
}

// Iterates as the designer does: until the fitter stops or the limit is reached.
double fit(BiquadFitter& fitter, int limit) {
    for (int i = 0; i < limit; ++i)
        if (fitter.iterate() == 0) break;
    return fitter.error();
}

// A cookbook peaking section at 44.1 kHz.
void peaking(double freqHz, double gainDb, double q, double* out) {
    const double a = std::pow(10.0, gainDb / 40.0), w0 = 2.0 * kPi * freqHz / 44100.0;
    const double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0), a0 = 1.0 + alpha / a;
    out[0] = (1.0 + alpha * a) / a0;
    out[1] = -2.0 * c / a0;
    out[2] = (1.0 - alpha * a) / a0;
    out[3] = -2.0 * c / a0;
    out[4] = (1.0 - alpha / a) / a0;
}

} // namespace

TEST(BiquadFitter, GridRunsFrom20HzToNyquistAtTheReferenceRate) {
    BiquadFitter fitter;
    // Whatever rate the filter runs at, the grid is laid out for 44.1 kHz.
    EXPECT_NEAR(fitter.omega[0], 2.0 * kPi * 20.0 / 44100.0, 1e-15);
    EXPECT_NEAR(fitter.omega[kPoints - 1], kPi, 1e-14);
    const double ratio = fitter.omega[1] / fitter.omega[0];
    for (int i = 1; i < kPoints; ++i)
        EXPECT_NEAR(fitter.omega[i] / fitter.omega[i - 1], ratio, 1e-12) << "log-spaced at " << i;
}

TEST(BiquadFitter, TargetsTwiceTheStartsOwnMagnitudesGiveGainTwo) {
    double section[kDigitalSectionSize];
    peaking(1000.0, 6.0, 1.0, section);
    // Start and target share the shape, so the least-squares gain is the scale itself.
    const double unitGain[kDigitalSectionSize] = {1.0, section[1] / section[0],
                                                  section[2] / section[0], section[3], section[4]};
    BiquadFitter fitter;
    targetSection(fitter, unitGain, 2.0);
    startFrom(fitter, section);
    const double startError = fitter.error();
    // Only the float rounding of the targets (6e-8 relative) separates them from 2 m.
    EXPECT_NEAR(fitter.g, 2.0, 2e-7);
    EXPECT_LT(startError, kPoints * std::pow(2.0 * 2.0 * 6e-8, 2));
}

TEST(BiquadFitter, ReflectsPolesOutsideTheUnitCircleBeforeTheFirstError) {
    struct Case {
        double a1, a2;         // start
        double wantA1, wantA2; // after reflection
    };
    const Case cases[] = {
        {-2.5, 1.5, -(1.0 + 1.0 / 1.5), 1.0 / 1.5}, // real poles 1 and 1.5 -> 1 and 1/1.5
        {1.0, 4.0, 0.25, 0.25},                     // complex pair of radius 2 -> radius 1/2
        {-0.5, 0.2, -0.5, 0.2},                     // complex pair inside: unchanged
        {0.3, -0.4, 0.3, -0.4},                     // real poles inside: recomputed, equal
    };
    for (const Case& c : cases) {
        BiquadFitter fitter;
        fitter.x[0] = 0.1, fitter.x[1] = 0.2, fitter.x[2] = c.a1, fitter.x[3] = c.a2;
        fitter.begin();
        // Root arithmetic rounds in the last bits.
        EXPECT_NEAR(fitter.x[2], c.wantA1, 1e-15) << c.a1 << ", " << c.a2;
        EXPECT_NEAR(fitter.x[3], c.wantA2, 1e-15) << c.a1 << ", " << c.a2;
        EXPECT_EQ(fitter.x[0], 0.1);
        EXPECT_EQ(fitter.x[1], 0.2);
    }
}

TEST(BiquadFitter, GivesUpAtOnceWithoutADirection) {
    BiquadFitter fitter; // targets 0: the gain is 0 and with it the gradient
    const double start[kDigitalSectionSize] = {1.0, 0.3, 0.2, -0.5, 0.4};
    startFrom(fitter, start);
    EXPECT_EQ(fitter.iterate(), 0);
    EXPECT_EQ(fitter.x[0], 0.3);
    EXPECT_EQ(fitter.x[1], 0.2);
    EXPECT_EQ(fitter.x[2], -0.5);
    EXPECT_EQ(fitter.x[3], 0.4);
}

TEST(BiquadFitter, IterationNeverLeavesTheFitWorseThanItStarted) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    int gaveUp = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const double target[kDigitalSectionSize] = {1.0, 2.0 * uniform(rng), uniform(rng),
                                                    1.5 * uniform(rng), 0.9 * uniform(rng)};
        const double start[kDigitalSectionSize] = {1.0, 2.0 * uniform(rng), uniform(rng),
                                                   1.5 * uniform(rng), 0.9 * uniform(rng)};
        BiquadFitter fitter;
        targetSection(fitter, target);
        startFrom(fitter, start);
        double previous = fitter.error();
        for (int i = 0; i < 100; ++i) {
            const int result = fitter.iterate();
            const double now = fitter.error();
            // Re-evaluating the same point recomputes the pole pair from its roots: that
            // rounding (far below 1e-12 relative) is all an iteration may add.
            ASSERT_LE(now, previous * (1.0 + 1e-12)) << "trial " << trial << ", iteration " << i;
            previous = now;
            if (result == 0) {
                ++gaveUp;
                break;
            }
        }
    }
    EXPECT_GT(gaveUp, 20) << "the line search must give up often enough to exercise the rule";
}

TEST(BiquadFitter, RecoversAReachableTarget) {
    // Targets from a known section, start from a perturbed one: the fit finds the section.
    struct Case {
        double freqHz, gainDb, q;
    };
    const Case cases[] = {{100.0, 9.0, 2.0}, {1000.0, -6.0, 0.7}, {8000.0, 4.0, 3.0}};
    for (const Case& c : cases) {
        double target[kDigitalSectionSize], start[kDigitalSectionSize];
        peaking(c.freqHz, c.gainDb, c.q, target);
        peaking(c.freqHz * 1.2, c.gainDb * 0.8, c.q * 1.3, start);
        BiquadFitter fitter;
        targetSection(fitter, target);
        startFrom(fitter, start);
        const double startError = fitter.error();
        const double endError = fit(fitter, 100);
        EXPECT_LT(endError, 1e-3 * startError) << c.freqHz << " Hz";
        const double fitted[kDigitalSectionSize] = {
            fitter.g, fitter.g * fitter.x[0], fitter.g * fitter.x[1], fitter.x[2], fitter.x[3]};
        for (int i = 0; i < kPoints; ++i) {
            const double want = sectionMagnitude(target, fitter.omega[i]);
            // 1% of the level: the least-squares residual left after 100 iterations.
            EXPECT_NEAR(sectionMagnitude(fitted, fitter.omega[i]), want, 0.01 * want)
                << c.freqHz << " Hz, point " << i;
        }
    }
}

TEST(BiquadFitter, FitsABandPassFromItsBilinearStart) {
    // The bilinear band-pass has its zeros exactly at DC and Nyquist, a kink of the error. The
    // inverse Hessian must stay positive definite there, or the search stalls decibels away.
    struct Case {
        double fs, freqHz, q;
        float gainDb;
    };
    const Case cases[] = {
        {44100.0, 1000.0, 2.0, 6.0f}, {48000.0, 300.0, 0.5, 0.0f}, {44100.0, 5000.0, 4.0, -6.0f}};
    for (const Case& c : cases) {
        double proto[kAnalogSectionSize];
        analogPrototype(proto, 0, kTypeBandPass, static_cast<float>(2.0 * kPi * c.freqHz), c.gainDb,
                        static_cast<float>(c.q), 0.0f, 0.0f, 2);
        double start[kDigitalSectionSize];
        bilinearTransform(proto, start, c.fs, c.freqHz);
        BiquadFitter fitter;
        float targets[kPoints];
        for (int i = 0; i < kPoints; ++i)
            targets[i] =
                analogSectionsMagnitude(proto, 1, static_cast<float>(fitter.omega[i] * c.fs));
        fitter.setTarget(targets);
        startFrom(fitter, start);
        const double startError = fitter.error();
        const double endError = fit(fitter, 50);
        // A converged fit leaves about 1% of the bilinear start's error; a stalled one 90%.
        EXPECT_LT(endError, 0.05 * startError) << c.freqHz << " Hz at " << c.fs;
    }
}
