#include "dsp/Analog.h"
#include "dsp/DF1Cascade.h"
#include "dsp/RBJCoeffs.h"
#include "dsp/SolvantaEQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A filter whose most derived designer is the closed-formula one.
struct RBJFilter : virtual RBJCoeffs, virtual DF1Cascade {};

struct Settings {
    int type;
    int order;
    float freqHz;
    float gainDb;
    float q;
    float shift;
    float interactionDb;
};

void apply(EQ& filter, const Settings& s, float sampleRateHz) {
    filter.setSampleRate(sampleRateHz);
    filter.setType(s.type);
    filter.setOrder(s.order);
    filter.setFrequency(s.freqHz);
    filter.setGain(s.gainDb);
    filter.setQ(s.q);
    filter.setShift(s.shift);
    filter.setInteraction(s.interactionDb);
    filter.setBypass(0);
    filter.update(true);
}

std::vector<double> coefficients(EQ& filter) {
    std::vector<double> out(kMaxSections * kDigitalSectionSize, 0.0);
    filter.getCoefficients(out.data());
    out.resize(static_cast<size_t>(sectionsForOrder(filter.getOrder()) * kDigitalSectionSize));
    return out;
}

bool isUnity(const std::vector<double>& c) {
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i] != (i % kDigitalSectionSize == 0 ? 1.0 : 0.0)) return false;
    return true;
}

// Both poles of 1 + a1 z^-1 + a2 z^-2 strictly inside the unit circle (the stability triangle).
bool stable(const double* section) {
    const double a1 = section[3], a2 = section[4];
    return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

// |H| of one digital section at w radians per sample, from its definition.
double sectionMagnitude(const double* d, double w) {
    const double nr = d[0] + d[1] * std::cos(w) + d[2] * std::cos(2.0 * w);
    const double ni = -d[1] * std::sin(w) - d[2] * std::sin(2.0 * w);
    const double dr = 1.0 + d[3] * std::cos(w) + d[4] * std::cos(2.0 * w);
    const double di = -d[3] * std::sin(w) - d[4] * std::sin(2.0 * w);
    return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
}

double toDb(double magnitude) {
    return 20.0 * std::log10(magnitude);
}

std::vector<float> logGrid(double lowHz, double highHz, int points) {
    std::vector<float> out;
    for (int i = 0; i < points; ++i)
        out.push_back(static_cast<float>(lowHz * std::pow(highHz / lowHz, i / (points - 1.0))));
    return out;
}

void processFrames(DF1Cascade& filter, int numFrames) {
    std::vector<float> buffer(static_cast<size_t>(numFrames), 0.25f);
    filter.processFloat(buffer.data(), numFrames);
}

} // namespace

// The central property: the sound follows the curve the graph draws. Every type, at every
// common rate, against its analogue prototype from 20 Hz to 0.45 fs.
TEST(SolvantaCoeffs, DigitalMagnitudeFollowsTheAnaloguePrototype) {
    struct Case {
        Settings s;
        // The band-pass fit starts from the bilinear section, whose zero sits exactly on the
        // grid's Nyquist point, a kink of the error; at 96 kHz and above a narrow band-pass is
        // still working its way off it after the 50 iterations (about 1% of its peak left).
        double slack;
    };
    const Case cases[] = {
        {{kTypeHPF, 1, 1000, 0, 0.707f, 0, 0}, 1},
        {{kTypeHPF, 2, 1000, 0, 0.707f, 0, 0}, 1},
        {{kTypeHPF, 2, 40, 0, 5, 0, 0}, 1},
        {{kTypeHPF, 2, 10000, 0, 0.5f, 0, 0}, 1},
        {{kTypeHPF, 3, 100, 0, 2, 0, 0}, 1},
        {{kTypeHPF, 4, 1000, 0, 0.707f, 0, 0}, 1},
        {{kTypeHPF, 5, 5000, 0, 0.707f, 0, 0}, 1},
        {{kTypeHPF, 6, 300, 0, 1, 0, 0}, 1},
        {{kTypeHPF, 7, 2000, 0, 0.707f, 0, 0}, 1},
        {{kTypeHPF, 8, 1000, 0, 3, 0, 0}, 1},
        {{kTypeLPF, 1, 1000, 0, 0.707f, 0, 0}, 1},
        {{kTypeLPF, 2, 1000, 0, 0.707f, 0, 0}, 1},
        {{kTypeLPF, 2, 100, 0, 0.5f, 0, 0}, 1},
        {{kTypeLPF, 2, 10000, 0, 5, 0, 0}, 1},
        {{kTypeLPF, 3, 3000, 0, 2, 0, 0}, 1},
        {{kTypeLPF, 4, 500, 0, 0.707f, 0, 0}, 1},
        {{kTypeLPF, 5, 2000, 0, 1, 0, 0}, 1},
        {{kTypeLPF, 6, 5000, 0, 0.707f, 0, 0}, 1},
        {{kTypeLPF, 7, 8000, 0, 1, 0, 0}, 1},
        {{kTypeLPF, 8, 1000, 0, 3, 0, 0}, 1},
        {{kTypeLowShelf, 2, 200, 6, 0.707f, 0, 0}, 1},
        {{kTypeLowShelf, 2, 500, -12, 2, 50, 0}, 1},
        {{kTypeLowShelf, 2, 2000, 15, 0.5f, -30, 0}, 1},
        {{kTypeHighShelf, 2, 5000, 6, 0.707f, 0, 0}, 1},
        {{kTypeHighShelf, 2, 8000, -12, 2, -50, 0}, 1},
        {{kTypeHighShelf, 2, 300, 9, 1, 20, 0}, 1},
        {{kTypeBell, 2, 1000, 6, 1, 0, 0}, 1},
        {{kTypeBell, 2, 3000, -12, 4, 0, 6}, 1},
        {{kTypeBell, 2, 10000, 9, 0.5f, 0, 0}, 1},
        {{kTypeBell, 2, 100, 15, 8, 0, 0}, 1},
        {{kTypeBell, 2, 50, -18, 0.3f, 0, 12}, 1},
        {{kTypeNotch, 2, 1000, 0, 2, 0, 0}, 1},
        {{kTypeNotch, 2, 6000, 0, 0.7f, 0, 0}, 1},
        {{kTypeNotch, 2, 60, 0, 10, 0, 0}, 1},
        {{kTypeBandPass, 2, 1000, 6, 2, 0, 0}, 2.5},
        {{kTypeBandPass, 2, 300, 0, 0.5f, 0, 12}, 2.5},
        {{kTypeBandPass, 2, 5000, -6, 4, 0, 0}, 2.5},
        {{kTypeBandPass, 2, 80, 3, 1, 0, 0}, 2.5},
        {{kTypeAllPass, 2, 1000, 0, 0.707f, 0, 0}, 1},
        {{kTypeAllPass, 2, 5000, 0, 3, 0, 0}, 1},
        {{kTypeAllPass, 2, 50, 0, 0.5f, 0, 0}, 1},
    };
    for (const Case& c : cases)
        for (float fs : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
            SolvantaEQ filter;
            apply(filter, c.s, fs);
            const std::vector<float> grid = logGrid(20.0, 0.45 * fs, 240);
            double peak = 0.0;
            for (float f : grid)
                peak = std::max(peak, static_cast<double>(filter.getAnalogMagnitude(f, true)));
            for (float f : grid) {
                // The notch's depth at its centre is a ratio of two near-zeros: not compared.
                if (c.s.type == kTypeNotch && std::fabs(std::log2(f / c.s.freqHz)) < 0.25) continue;
                const double digital = filter.getMagnitude(f);
                const double analogue = filter.getAnalogMagnitude(f, true);
                // Below fs/4 a fitted biquad follows the prototype to 0.2 dB. The fit minimises
                // the linear magnitude error, so where the response is far below its peak the
                // decibels magnify a residual that stays under 0.5% of the peak (-46 dB): a point
                // passes by either bound. Toward Nyquist every biquad must part from the
                // prototype, whose response is not periodic: 1 dB or 3% of the peak.
                const bool low = f <= fs / 4.0f;
                const double tolDb = c.slack * (low ? 0.2 : 1.0);
                const double tolLinear = c.slack * (low ? 0.005 : 0.03) * peak;
                const double errorDb = std::fabs(toDb(digital) - toDb(analogue));
                const double errorLinear = std::fabs(digital - analogue);
                EXPECT_TRUE(errorDb <= tolDb || errorLinear <= tolLinear)
                    << "type " << c.s.type << " order " << c.s.order << " at " << c.s.freqHz
                    << " Hz, Q " << c.s.q << ", " << c.s.gainDb << " dB, fs " << fs << ": at " << f
                    << " Hz digital " << toDb(digital) << " dB, analogue " << toDb(analogue)
                    << " dB";
            }
        }
}

TEST(SolvantaCoeffs, SmallShelvesAndBellsAreInactiveAndFlat) {
    struct Case {
        int type;
        float gainDb;
        bool inactive;
    };
    const Case cases[] = {
        {kTypeBell, 0.005f, true},      {kTypeBell, 0.01f, true}, // 0.0099999998 < 0.01
        {kTypeBell, 0.011f, false},     {kTypeBell, -0.009f, true},
        {kTypeLowShelf, -0.005f, true}, {kTypeLowShelf, 0.02f, false},
        {kTypeHighShelf, 0.0f, true},   {kTypeHighShelf, -0.011f, false},
        {kTypeBandPass, 0.0f, false}, // the rule covers shelves and bells only
        {kTypeNotch, 0.0f, false},
    };
    for (const Case& c : cases) {
        SolvantaEQ filter;
        apply(filter, {c.type, 2, 1000.0f, c.gainDb, 1.0f, 0.0f, 0.0f}, 48000.0f);
        EXPECT_EQ(filter.isInactive() != 0, c.inactive) << "type " << c.type << ", " << c.gainDb;
        EXPECT_EQ(isUnity(coefficients(filter)), c.inactive)
            << "type " << c.type << ", " << c.gainDb;
    }
}

TEST(SolvantaCoeffs, BypassedOrFlatFiltersRampToUnityWithoutTouchingTheInactiveFlag) {
    SolvantaEQ filter;
    apply(filter, {kTypeBell, 2, 1000.0f, 0.0f, 1.0f, 0.0f, 0.0f}, 48000.0f);
    ASSERT_EQ(filter.isInactive(), 1);
    filter.setBypass(1);
    filter.update(true);
    EXPECT_TRUE(isUnity(coefficients(filter)));
    EXPECT_EQ(filter.isInactive(), 1);
}

TEST(SolvantaCoeffs, RedesignWithUnchangedParametersTouchesNothing) {
    SolvantaEQ filter;
    const Settings s{kTypeBell, 2, 1000.0f, 6.0f, 1.0f, 0.0f, 0.0f};
    apply(filter, s, 48000.0f);
    processFrames(filter, 1500); // the ramp to the design has run out
    ASSERT_LE(filter.rampRemaining(), 0);
    const std::vector<double> before = coefficients(filter);

    apply(filter, s, 48000.0f); // the same values once more
    processFrames(filter, 10);
    EXPECT_LE(filter.rampRemaining(), 0) << "no new target, so no ramp";
    EXPECT_EQ(coefficients(filter), before);

    filter.setGain(6.5f); // while a real change does start one
    filter.update(true);
    processFrames(filter, 10);
    EXPECT_GT(filter.rampRemaining(), 0);
}

TEST(SolvantaCoeffs, ChangingOnlyTheSampleRateRedesigns) {
    SolvantaEQ filter;
    apply(filter, {kTypeBell, 2, 4000.0f, 9.0f, 2.0f, 0.0f, 0.0f}, 44100.0f);
    const std::vector<double> at44 = coefficients(filter);
    filter.setSampleRate(96000.0f);
    filter.update(true);
    EXPECT_NE(coefficients(filter), at44);
    // The new design is the bell at 96 kHz: its peak level, to the design tolerance of 0.2 dB.
    EXPECT_NEAR(toDb(filter.getMagnitude(4000.0f)), 9.0, 0.2);
}

TEST(SolvantaCoeffs, PassFilterQIsPulledTowardButterworthAbove17kHz) {
    // At 96 kHz these corners are well inside the accurate range, and a second-order low-pass
    // has the magnitude Q at its corner.
    struct Case {
        float freqHz;
        float q;
    };
    const Case cases[] = {{20000.0f, 4.0f}, {17000.0f, 4.0f}, {19000.0f, 0.3f}, {22050.0f, 8.0f}};
    for (const Case& c : cases) {
        float qUsed = c.q;
        if (c.freqHz > 17000.0f) {
            const float h = (22050.0f - c.freqHz) / 5050.0f;
            qUsed = 0.707f + (c.q - 0.707f) * (h * h * h);
        }
        SolvantaEQ filter;
        apply(filter, {kTypeLPF, 2, c.freqHz, 0.0f, c.q, 0.0f, 0.0f}, 96000.0f);
        // 0.2 dB, the design tolerance below fs/4.
        EXPECT_NEAR(toDb(filter.getMagnitude(c.freqHz)), toDb(qUsed), 0.2) << c.freqHz << " Hz";
    }
    EXPECT_NEAR(0.707f + 3.293f * std::pow(2050.0f / 5050.0f, 3.0f), 0.927f, 0.001f);
}

TEST(SolvantaCoeffs, OddOrderPassFiltersEndInAFittedFirstOrderSection) {
    for (int type : {kTypeLPF, kTypeHPF})
        for (int order : {1, 3}) {
            SolvantaEQ filter;
            const float fs = 48000.0f, f0 = 1000.0f;
            apply(filter, {type, order, f0, 0.0f, 0.707f, 0.0f, 0.0f}, fs);
            double out[kMaxSections * kDigitalSectionSize];
            std::fill(std::begin(out), std::end(out), -7.0);
            filter.getCoefficients(out);
            const int sections = sectionsForOrder(order);
            EXPECT_EQ(out[sections * kDigitalSectionSize], -7.0)
                << "only " << sections << " written";
            if (order == 3) {
                EXPECT_GT(std::fabs(out[4]), 0.5) << "the first is second order";
            }
            const double* last = out + (sections - 1) * kDigitalSectionSize;
            for (float f : logGrid(20.0, fs / 4.0, 30)) {
                const double analogue =
                    type == kTypeLPF ? f0 / std::hypot(f, f0) : f / std::hypot(f, f0);
                const double digital = sectionMagnitude(last, 2.0 * kPi * f / fs);
                // The one-pole design tolerance: 0.2 dB or 0.5% of the pass band.
                EXPECT_TRUE(std::fabs(toDb(digital / analogue)) <= 0.2 ||
                            std::fabs(digital - analogue) <= 0.005)
                    << "type " << type << " order " << order << " at " << f << " Hz";
            }
        }
}

TEST(SolvantaCoeffs, EvenOrderPassFiltersRepeatOneSection) {
    SolvantaEQ filter;
    apply(filter, {kTypeHPF, 4, 250.0f, 0.0f, 1.2f, 0.0f, 0.0f}, 44100.0f);
    const std::vector<double> c = coefficients(filter);
    ASSERT_EQ(c.size(), 10u);
    for (int i = 0; i < kDigitalSectionSize; ++i) EXPECT_EQ(c[i], c[kDigitalSectionSize + i]);
}

TEST(SolvantaCoeffs, PassFilterKeepsTheMappedSectionWhenTheFitErrorIsNotFinite) {
    // 800 dB overflows the fitter's float targets: the fit ends on a NaN error and must not be
    // used. The mapped section, about 1e40 in gain, is still a finite design.
    SolvantaEQ filter;
    apply(filter, {kTypeHPF, 2, 1000.0f, 800.0f, 0.707f, 0.0f, 0.0f}, 48000.0f);
    const std::vector<double> c = coefficients(filter);
    for (double v : c) EXPECT_TRUE(std::isfinite(v));
    EXPECT_FALSE(isUnity(c));
    // Near Nyquist the mapped high-pass is at its pass-band level; 1% for the blend and warping.
    EXPECT_NEAR(sectionMagnitude(c.data(), 0.9 * kPi) / 1e40, 1.0, 0.01);
}

TEST(SolvantaCoeffs, NearZeroGainWithStrongInteractionIsDesignedFinite) {
    // Gains this close to 0 dB at high Q once cancelled the interaction Q to NaN.
    for (float gainDb : {1e-12f, -1e-12f, 1e-7f, 1e-15f})
        for (float q : {10.0f, 40.0f}) {
            SolvantaEQ filter;
            apply(filter, {kTypeBandPass, 2, 1000.0f, gainDb, q, 0.0f, 12.0f}, 44100.0f);
            const std::vector<double> c = coefficients(filter);
            EXPECT_FALSE(isUnity(c)) << gainDb << " dB, Q " << q;
            for (double v : c) EXPECT_TRUE(std::isfinite(v)) << gainDb << " dB, Q " << q;
        }
}

namespace {

// Settings for the stability sweep: every type and order, corners up to the top of the
// plug-in's range (among them the Nyquist frequencies of the lower rates), extreme Q and gains.
std::vector<Settings> sweepSettings() {
    const float freqs[] = {5, 4000, 5512.5f, 11025, 20000, 22050};
    const float qs[] = {0.1f, 0.707f, 10.0f};
    std::vector<Settings> out;
    for (int type = kTypeHPF; type <= kTypeAllPass; ++type) {
        const bool pass = type == kTypeHPF || type == kTypeLPF;
        for (int order = 1; order <= (pass ? 8 : 2); ++order) {
            // A pass filter's gain only scales its numerators; two orders carry it.
            std::vector<float> gains{-20.0f, -0.011f, 20.0f};
            if (pass)
                gains = order <= 3 ? std::vector<float>{0.0f, 20.0f} : std::vector<float>{0.0f};
            for (float f : freqs)
                for (float q : qs)
                    for (float g : gains) out.push_back({type, order, f, g, q, 40.0f, 6.0f});
        }
    }
    return out;
}

::testing::AssertionResult finiteAndStable(EQ& filter) {
    const std::vector<double> c = coefficients(filter);
    if (isUnity(c)) return ::testing::AssertionFailure() << "not designed";
    for (size_t k = 0; k < c.size(); k += kDigitalSectionSize) {
        for (size_t i = 0; i < kDigitalSectionSize; ++i)
            if (!std::isfinite(c[k + i]))
                return ::testing::AssertionFailure() << "coefficient " << k + i << " " << c[k + i];
        if (!stable(&c[k]))
            return ::testing::AssertionFailure() << "section " << k / kDigitalSectionSize << ": a1 "
                                                 << c[k + 3] << " a2 " << c[k + 4];
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Every design, with either designer, at every rate the plug-in may meet, is a finite, stable
// filter: frequencies at or past Nyquist are designed just below it.
TEST(Designers, EveryDesignIsFiniteAndStableAtEveryRate) {
    const std::vector<Settings> settings = sweepSettings();
    for (float fs :
         {8000.0f, 11025.0f, 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f})
        for (const Settings& s : settings) {
            SolvantaEQ solvanta;
            RBJFilter rbj;
            apply(solvanta, s, fs);
            apply(rbj, s, fs);
            ASSERT_TRUE(finiteAndStable(solvanta))
                << "type " << s.type << " order " << s.order << " at " << s.freqHz << " Hz, Q "
                << s.q << ", " << s.gainDb << " dB, fs " << fs;
            ASSERT_TRUE(finiteAndStable(rbj))
                << "RBJ type " << s.type << " at " << s.freqHz << " Hz, Q " << s.q << ", "
                << s.gainDb << " dB, fs " << fs;
        }
}

TEST(Designers, DesignFrequenciesPastTheLimitAsTheLimitItself) {
    // One clamp serves the whole design (prototype, mapping, one-pole start, Q pull): a corner
    // past the limit gives exactly the design at the limit.
    const float fs = 44100.0f, limit = kMaxDesignNormFreq * fs;
    for (int type = kTypeHPF; type <= kTypeAllPass; ++type)
        for (int order : {2, 3}) {
            const Settings past{type, order, 22050.0f, 6.0f, 4.0f, 0.0f, 3.0f};
            Settings at = past;
            at.freqHz = limit;
            SolvantaEQ solvantaPast, solvantaAt;
            RBJFilter rbjPast, rbjAt;
            apply(solvantaPast, past, fs);
            apply(solvantaAt, at, fs);
            apply(rbjPast, past, fs);
            apply(rbjAt, at, fs);
            EXPECT_EQ(coefficients(solvantaPast), coefficients(solvantaAt)) << "type " << type;
            EXPECT_EQ(coefficients(rbjPast), coefficients(rbjAt)) << "type " << type;
        }
}

TEST(DesignFrequency, IsClampedBelowNyquistOnly) {
    EXPECT_EQ(clampDesignFrequency(1000.0f, 48000.0f), 1000.0f);
    EXPECT_EQ(clampDesignFrequency(22050.0f, 44100.0f), kMaxDesignNormFreq * 44100.0f);
    EXPECT_EQ(clampDesignFrequency(22050.0f, 8000.0f), kMaxDesignNormFreq * 8000.0f);
    EXPECT_EQ(clampDesignFrequency(22050.0f, 96000.0f), 22050.0f);
    EXPECT_EQ(clampDesignFrequency(std::nanf(""), 48000.0f), kMaxDesignNormFreq * 48000.0f);
    EXPECT_EQ(clampDesignFrequency(0.0f, 48000.0f), kMinDesignFreqHz);
}

TEST(RBJCoeffs, LowShelfBoostReachesItsGainAtDcAndUnityAtNyquist) {
    RBJFilter filter;
    apply(filter, {kTypeLowShelf, 2, 300.0f, 6.0f, 0.707f, 0.0f, 0.0f}, 44100.0f);
    const std::vector<double> c = coefficients(filter);
    const double dc = (c[0] + c[1] + c[2]) / (1.0 + c[3] + c[4]);
    const double nyquist = (c[0] - c[1] + c[2]) / (1.0 - c[3] + c[4]);
    // Both are exact in the formulas; the rest is rounding.
    EXPECT_NEAR(dc, std::pow(10.0, 6.0 / 20.0), 1e-12);
    EXPECT_NEAR(dc, 1.995, 0.001);
    EXPECT_NEAR(nyquist, 1.0, 1e-12);
}

TEST(RBJCoeffs, InteractionLeavesTheStoredQUnchanged) {
    RBJFilter filter;
    apply(filter, {kTypeBell, 2, 1000.0f, 6.0f, 1.5f, 0.0f, 6.0f}, 48000.0f);
    const std::vector<double> withInteraction = coefficients(filter);
    for (int i = 0; i < 3; ++i) {
        filter.update(true);
        EXPECT_EQ(filter.getQ(), 1.5f);
    }
    EXPECT_EQ(coefficients(filter), withInteraction);
    filter.setInteraction(0.0f);
    EXPECT_NE(coefficients(filter), withInteraction) << "the interaction did shape the design";
}

TEST(RBJCoeffs, CookbookSectionsHaveTheirDefiningLevels) {
    struct Case {
        int type;
        float gainDb;
        float atHz;      // where the level is defined
        double levelLin; // the level there
    };
    const float fs = 48000.0f, f0 = 2000.0f;
    const Case cases[] = {
        {kTypeHPF, 0, 0.4999f * fs, 1.0},
        {kTypeLPF, 0, 0.01f, 1.0},
        {kTypeBell, 9, f0, std::pow(10.0, 9.0 / 20.0)},
        {kTypeBell, -9, f0, std::pow(10.0, -9.0 / 20.0)},
        {kTypeNotch, 0, f0, 0.0},
        {kTypeBandPass, 0, f0, 1.0},
        {kTypeAllPass, 0, 300.0f, 1.0},
        {kTypeAllPass, 0, 15000.0f, 1.0},
        {kTypeHighShelf, -6, 0.4999f * fs, std::pow(10.0, -6.0 / 20.0)},
        {kTypeFlat, 6, 700.0f, 1.0},
        {9, 6, 700.0f, 1.0}, // codes beyond the table: flat
    };
    for (const Case& c : cases) {
        RBJFilter filter;
        apply(filter, {c.type, 2, f0, c.gainDb, 1.3f, 0.0f, 0.0f}, fs);
        // getMagnitude is a float; the Nyquist and DC points are 1e-4 away from the exact ends.
        EXPECT_NEAR(filter.getMagnitude(c.atHz), c.levelLin, 2e-4) << "type " << c.type;
    }
}
