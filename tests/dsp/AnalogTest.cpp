#include "dsp/Analog.h"
#include "dsp/EQ.h"
#include "dsp/FilterType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Log-spaced frequencies from lowHz to highHz.
std::vector<float> logGrid(double lowHz, double highHz, int points) {
    std::vector<float> out;
    for (int i = 0; i < points; ++i)
        out.push_back(static_cast<float>(lowHz * std::pow(highHz / lowHz, i / (points - 1.0))));
    return out;
}

// H(j f) of one analogue section {b2, b1, b0, a2, a1, a0}, straight from its definition.
std::complex<double> analogResponse(const double* s, double f) {
    const std::complex<double> jf(0.0, f);
    return (s[0] * jf * jf + s[1] * jf + s[2]) / (s[3] * jf * jf + s[4] * jf + s[5]);
}

// H(e^jw) of one digital section {b0, b1, b2, a1, a2}, straight from its definition.
std::complex<double> digitalResponse(const double* d, double w) {
    const std::complex<double> z1 = std::polar(1.0, -w);
    return (d[0] + d[1] * z1 + d[2] * z1 * z1) / (1.0 + d[3] * z1 + d[4] * z1 * z1);
}

double interactionK(double interactionDb) {
    return std::pow(10.0, -interactionDb / 20.0);
}

// The product's bell gain factor, 10^(gain/40).
double bellA(double gainDb) {
    return std::pow(10.0, gainDb / 40.0);
}

} // namespace

TEST(AnalogPrototype, BypassedPrototypesOfAnyTypeAreFlat) {
    for (int type = kTypeFlat; type <= kTypeAllPass; ++type)
        for (int order : {1, 2, 3, 8})
            for (float f : logGrid(10.0, 40000.0, 25)) {
                // A bypassed prototype is the flat section f0^2 / f0^2: exactly 1.
                EXPECT_EQ(analogMagnitude(f, 1, type, 1000.0f, 12.0f, 3.0f, 20.0f, 6.0f, order),
                          1.0f)
                    << "type " << type << " order " << order << " at " << f << " Hz";
            }
}

TEST(AnalogPrototype, ShelfCutIsTheInverseOfTheBoostOfTheSameSize) {
    struct Case {
        int type;
        float gainDb, q, shift;
    };
    const Case cases[] = {
        {kTypeLowShelf, 6.0f, 0.707f, 0.0f},  {kTypeLowShelf, 6.0f, 2.0f, 40.0f},
        {kTypeLowShelf, 18.0f, 0.4f, -60.0f}, {kTypeHighShelf, 6.0f, 0.707f, 0.0f},
        {kTypeHighShelf, 3.0f, 3.0f, 100.0f}, {kTypeHighShelf, 20.0f, 1.0f, -100.0f}};
    for (const Case& c : cases)
        for (float f : logGrid(10.0, 40000.0, 40)) {
            const double boost =
                analogMagnitude(f, 0, c.type, 800.0f, c.gainDb, c.q, c.shift, 0.0f, 2);
            const double cut =
                analogMagnitude(f, 0, c.type, 800.0f, -c.gainDb, c.q, c.shift, 0.0f, 2);
            // The cut swaps numerator and denominator exactly; only the two float roundings of
            // the magnitudes (6e-8 each) separate the product from 1.
            EXPECT_NEAR(boost * cut, 1.0, 2e-7) << "type " << c.type << " at " << f << " Hz";
        }
}

TEST(AnalogPrototype, ShelvesReachTheirGainOnTheirSide) {
    for (float gainDb : {-12.0f, -3.0f, 6.0f, 15.0f}) {
        const double level = std::pow(10.0, gainDb / 20.0);
        // Four decades from the corner the shelf is within 1e-6 of its plateau.
        EXPECT_NEAR(analogMagnitude(0.1f, 0, kTypeLowShelf, 1000.0f, gainDb, 1.0f, 0.0f, 0.0f, 2),
                    level, 1e-6 * level);
        EXPECT_NEAR(analogMagnitude(1e7f, 0, kTypeHighShelf, 1000.0f, gainDb, 1.0f, 0.0f, 0.0f, 2),
                    level, 1e-6 * level);
    }
}

TEST(AnalogPrototype, FourthOrderLowPassIsTwoIdenticalSectionsWithQSquaredAtTheCorner) {
    const float f0 = 1000.0f, q = 1.7f;
    double sections[kMaxSections * kAnalogSectionSize];
    analogPrototype(sections, 0, kTypeLPF, f0, 0.0f, q, 0.0f, 0.0f, 4);
    for (int i = 0; i < kAnalogSectionSize; ++i)
        EXPECT_EQ(sections[i], sections[kAnalogSectionSize + i]) << "coefficient " << i;

    // Each section is -jQ at its corner; float rounding of the result only.
    EXPECT_NEAR(analogMagnitude(f0, 0, kTypeLPF, f0, 0.0f, q, 0.0f, 0.0f, 4), q * q, 1e-6 * q * q);
    for (float f : logGrid(20.0, 20000.0, 15)) {
        const float one = analogPhase(f, 0, kTypeLPF, f0, 0.0f, q, 0.0f, 0.0f, 2);
        const float two = analogPhase(f, 0, kTypeLPF, f0, 0.0f, q, 0.0f, 0.0f, 4);
        EXPECT_NEAR(two, 2.0f * one, 1e-6) << f << " Hz"; // float rounding of the sums
    }
}

TEST(AnalogPrototype, OddOrderPassFiltersEndInAFirstOrderSection) {
    const float w = 500.0f;
    struct Case {
        int type;
        double last[kAnalogSectionSize];
    };
    const Case cases[] = {{kTypeHPF, {1, 0, 0, 1, w, 0}}, {kTypeLPF, {0, w, 0, 1, w, 0}}};
    for (const Case& c : cases) {
        double sections[kMaxSections * kAnalogSectionSize];
        analogPrototype(sections, 0, c.type, w, 0.0f, 2.0f, 0.0f, 0.0f, 3);
        EXPECT_EQ(sections[3], 1.0) << "first section is second order";
        EXPECT_NE(sections[4], sections[1]);
        for (int i = 0; i < kAnalogSectionSize; ++i)
            EXPECT_EQ(sections[kAnalogSectionSize + i], c.last[i])
                << "type " << c.type << " coefficient " << i;
    }
}

TEST(AnalogPrototype, PassFilterGainIsSpreadOverTheSecondOrderSections) {
    for (int order : {2, 5, 8}) {
        // Far into the pass band each section is at its own share of the gain.
        const double level = std::pow(10.0, 6.0 / 20.0);
        EXPECT_NEAR(analogMagnitude(1e7f, 0, kTypeHPF, 100.0f, 6.0f, 0.707f, 0.0f, 0.0f, order),
                    level, 1e-5 * level)
            << "high-pass order " << order;
        EXPECT_NEAR(analogMagnitude(1e-2f, 0, kTypeLPF, 1e5f, 6.0f, 0.707f, 0.0f, 0.0f, order),
                    level, 1e-5 * level)
            << "low-pass order " << order;
    }
}

TEST(AnalogPhase, IsTheTrueArgumentAtTheCornerOfPassFilters) {
    // At the corner the real part is exactly 0: the low-pass is at -pi/2, the high-pass at +pi/2.
    EXPECT_FLOAT_EQ(analogPhase(1000.0f, 0, kTypeLPF, 1000.0f, 0.0f, 0.707f, 0.0f, 0.0f, 2),
                    static_cast<float>(-kPi / 2));
    EXPECT_FLOAT_EQ(analogPhase(1000.0f, 0, kTypeHPF, 1000.0f, 0.0f, 0.707f, 0.0f, 0.0f, 2),
                    static_cast<float>(kPi / 2));
}

TEST(AnalogPhase, IsTheSumOfTheSectionsArguments) {
    struct Case {
        int type, order;
        float gainDb, q, shift;
    };
    const Case cases[] = {
        {kTypeHPF, 5, 0.0f, 2.0f, 0.0f},      {kTypeLPF, 8, 0.0f, 0.707f, 0.0f},
        {kTypeLowShelf, 2, -9.0f, 1.0f, 30},  {kTypeBell, 2, 6.0f, 3.0f, 0.0f},
        {kTypeNotch, 2, 0.0f, 1.0f, 0.0f},    {kTypeHighShelf, 2, 12.0f, 2.0f, -50},
        {kTypeBandPass, 2, 3.0f, 0.5f, 0.0f}, {kTypeAllPass, 2, 0.0f, 4.0f, 0.0f}};
    const float f0 = 700.0f;
    for (const Case& c : cases) {
        double sections[kMaxSections * kAnalogSectionSize];
        analogPrototype(sections, 0, c.type, f0, c.gainDb, c.q, c.shift, 0.0f, c.order);
        for (float f : logGrid(20.0, 20000.0, 31)) {
            double expected = 0.0;
            for (int k = 0; k < sectionsForOrder(c.order); ++k)
                expected += std::arg(analogResponse(sections + k * kAnalogSectionSize, f));
            const float phase =
                analogPhase(f, 0, c.type, f0, c.gainDb, c.q, c.shift, 0.0f, c.order);
            // Float rounding of the result and of u = -(f f): a few 1e-7 of up to 4 pi.
            EXPECT_NEAR(phase, expected, 2e-5) << "type " << c.type << " at " << f << " Hz";
        }
    }
}

TEST(AnalogMagnitude, IsZeroAtZeroFrequency) {
    EXPECT_EQ(analogMagnitude(0.0f, 0, kTypeBell, 1000.0f, 6.0f, 1.0f, 0.0f, 0.0f, 2), 0.0f);
    EXPECT_EQ(analogMagnitude(0.0f, 1, kTypeFlat, 1000.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2), 0.0f);
}

// The filter keeps the prototype of its last magnitude query: after every change of a parameter
// (and of the bypass flag as queried) its magnitudes are those of a prototype built afresh, bit
// for bit, at the frequencies the graph asks for.
TEST(AnalogMagnitude, FilterQueryFollowsEveryParameterChangeBitForBit) {
    EQ eq;
    const std::vector<float> grid = logGrid(10.0, 30000.0, 37);
    const float nan = std::nanf("");
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"initial", [] {}},
        {"bell", [&] { eq.setBypass(0), eq.setType(kTypeBell), eq.setGain(9.0f); }},
        {"frequency", [&] { eq.setFrequency(2500.0f); }},
        {"gain", [&] { eq.setGain(-4.5f); }},
        {"gain -0", [&] { eq.setGain(-0.0f); }},
        {"gain +0", [&] { eq.setGain(0.0f); }},
        {"q", [&] { eq.setQ(3.0f); }},
        {"interaction", [&] { eq.setGain(6.0f), eq.setInteraction(12.0f); }},
        {"shelf", [&] { eq.setType(kTypeLowShelf); }},
        {"shift", [&] { eq.setShift(80.0f); }},
        {"low-pass", [&] { eq.setType(kTypeLPF); }},
        {"order 5", [&] { eq.setOrder(5); }},
        {"order 8", [&] { eq.setOrder(8); }},
        {"order 12", [&] { eq.setOrder(12); }},
        {"bypassed", [&] { eq.setBypass(1); }},
        {"nan gain", [&] { eq.setGain(nan); }},
        {"bell again", [&] { eq.setBypass(0), eq.setGain(3.0f), eq.setType(kTypeBell); }},
    };
    for (const auto& [name, apply] : steps) {
        apply();
        // Alternating bypass as queried, as the curves and the handles do.
        for (int pass = 0; pass < 2; ++pass)
            for (const bool ignoreBypass : {false, true, false})
                for (const float f : grid) {
                    const float expected = analogMagnitude(
                        f, ignoreBypass ? 0 : eq.getBypass(), eq.getType(), eq.getFrequency(),
                        eq.getGain(), eq.getQ(), eq.getShift(), eq.getInteraction(), eq.getOrder());
                    const float got = eq.getAnalogMagnitude(f, ignoreBypass);
                    EXPECT_EQ(0, std::memcmp(&expected, &got, sizeof got))
                        << name << " at " << f << " Hz, ignoreBypass " << ignoreBypass << ": "
                        << got << " against " << expected;
                }
    }
}

TEST(InteractionQ, ReturnsQExactlyAtZeroGainWhateverTheInteraction) {
    for (double q : {0.1, 0.707, 3.0, 40.0})
        for (double interactionDb : {0.0, 3.0, 12.0})
            EXPECT_EQ(interactionQ(1.0, q, interactionK(interactionDb)), q);
}

TEST(InteractionQ, ReturnsQWithoutInteraction) {
    for (double gainDb : {-20.0, -6.0, -0.1, -1e-7, 1e-7, 0.5, 6.0, 20.0})
        for (double q : {0.1, 0.707, 3.0, 40.0})
            // k = 1 cancels algebraically; what remains is a few roundings of expm1 and sqrt.
            EXPECT_NEAR(interactionQ(bellA(gainDb), q, 1.0), q, 1e-12 * q) << gainDb << " dB";
}

TEST(InteractionQ, MatchesTheWorkedValues) {
    // The quoted values are given to three and two decimals.
    EXPECT_NEAR(interactionQ(bellA(6.0), 1.0, interactionK(6.0)), 1.727, 0.0005);
    EXPECT_NEAR(interactionQ(bellA(12.0), 1.0, interactionK(12.0)), 9.04, 0.005);
}

TEST(InteractionQ, GivesBoostAndCutTheSameQ) {
    for (double gainDb : {0.5, 3.0, 12.0, 20.0})
        for (double interactionDb : {1.0, 6.0, 12.0}) {
            const double boost = interactionQ(bellA(gainDb), 2.0, interactionK(interactionDb));
            const double cut = interactionQ(bellA(-gainDb), 2.0, interactionK(interactionDb));
            // 10^(-g/40) and 1/10^(g/40) differ in the last bit or so.
            EXPECT_NEAR(cut, boost, 1e-12 * boost);
        }
}

TEST(InteractionQ, AgreesWithThePlainFormulaWhereThatIsWellConditioned) {
    // The plain formula loses only a few bits away from 0 dB and very high Q.
    auto plain = [](double a, double q, double k) {
        if (a > 1.0) a = 1.0 / a;
        const double p = (1.0 - 1.0 / (a * a)) / (q * q) - 2.0;
        const double r = (-p - std::sqrt(p * p - 4.0)) / 2.0;
        const double g = std::pow(a, 1.0 / k);
        return std::sqrt((1.0 - 1.0 / (g * g)) / (2.0 - (r * r + 1.0) / r));
    };
    for (double gainDb : {-20.0, -9.0, -1.0, 1.0, 4.0, 15.0})
        for (double q : {0.1, 0.5, 1.0, 4.0, 10.0})
            for (double interactionDb : {0.0, 2.0, 6.0, 12.0}) {
                const double a = bellA(gainDb), k = interactionK(interactionDb);
                EXPECT_NEAR(interactionQ(a, q, k), plain(a, q, k), 1e-9 * plain(a, q, k))
                    << gainDb << " dB, Q " << q << ", " << interactionDb << " dB";
            }
}

TEST(InteractionQ, IsFiniteAndGrowsWithTheInteractionOverTheWholeRange) {
    std::vector<double> gains;
    for (int i = -400; i <= 400; ++i) gains.push_back(i * 0.05);
    for (double tiny : {1e-20, 1e-15, 1e-12, 1e-9, 1e-7, 1e-5, 1e-3}) {
        gains.push_back(tiny);
        gains.push_back(-tiny);
    }
    std::vector<double> qs;
    for (int i = 0; i <= 60; ++i) qs.push_back(0.1 * std::pow(400.0, i / 60.0)); // 0.1 .. 40
    for (double gainDb : gains) {
        // Float gains, as the filters hold them.
        const double a = bellA(static_cast<float>(gainDb));
        for (double q : qs) {
            double previous = q;
            for (int step = 0; step <= 24; ++step) {
                const double value = interactionQ(a, q, interactionK(0.5 * step));
                ASSERT_TRUE(std::isfinite(value))
                    << gainDb << " dB, Q " << q << ", " << 0.5 * step << " dB";
                // Never below the plain Q, and more interaction never lowers it (to rounding).
                ASSERT_GE(value, previous * (1.0 - 1e-12))
                    << gainDb << " dB, Q " << q << ", " << 0.5 * step << " dB";
                previous = value;
            }
        }
    }
}

TEST(InteractionQ, TendsToQOverRootKTowardZeroGain) {
    // Near 0 dB the band-edge measure and the gain term shrink together: Q / sqrt(k) in the limit
    // (exactly 0 dB, A == 1, is defined as no interaction).
    for (double gainDb : {1e-12, 1e-9, -1e-9})
        for (double q : {0.3, 10.0, 40.0}) {
            const double k = interactionK(12.0);
            EXPECT_NEAR(interactionQ(bellA(gainDb), q, k), q / std::sqrt(k), 1e-6 * q);
        }
    EXPECT_DOUBLE_EQ(interactionQ(1.0 - 1e-16, 1e200, 0.5), 1e200 / std::sqrt(0.5));
}

TEST(AnalogToDigital, MapsSectionsWithoutAnSquaredNumeratorTermByTheBilinearTransform) {
    const double w = 2.0 * kPi * 3000.0;
    const double lowPass[kAnalogSectionSize] = {0, 0, w * w, 1, w / 0.8, w * w};
    const double bandPass[kAnalogSectionSize] = {0, 2.0 * w, 0, 1, w / 2.0, w * w};
    for (const double* section : {lowPass, bandPass}) {
        double mapped[kDigitalSectionSize], bilinear[kDigitalSectionSize];
        analogToDigital(section, mapped, 48000.0, 3000.0);
        bilinearTransform(section, bilinear, 48000.0, 3000.0);
        for (int i = 0; i < kDigitalSectionSize; ++i) EXPECT_EQ(mapped[i], bilinear[i]) << i;
    }
}

TEST(AnalogToDigital, ClampsPolesOnTheUnitCircleToRadius099999) {
    struct Case {
        double b1, b0, a1, a0; // b2 = a2 = 1; rad/s
    };
    const double w = 2.0 * kPi * 1000.0;
    const Case cases[] = {
        {w, 4.0 * w * w, 0.0, w * w},               // undamped complex pair
        {0.3 * w, 9.0 * w * w, 0.0, 25.0 * w * w},  // undamped, higher
        {2.0 * w, 100.0 * w * w, 0.0, 9.0 * w * w}, // undamped, zeros above it
    };
    const double fs = 48000.0;
    for (const Case& c : cases) {
        const double section[kAnalogSectionSize] = {1, c.b1, c.b0, 1, c.a1, c.a0};
        double out[kDigitalSectionSize], bilinear[kDigitalSectionSize];
        const double t = analogToDigital(section, out, fs, 1000.0);
        bilinearTransform(section, bilinear, fs, 1000.0);
        ASSERT_LT(t, 1.0);
        // Undo the blend to recover the matched section's denominator.
        const double a2 = (out[4] - t * bilinear[4]) / (1.0 - t);
        EXPECT_NEAR(a2, 0.99999 * 0.99999, 1e-9); // the blend's rounding, divided by 1 - t
        EXPECT_LT(std::fabs(out[4]), 1.0) << "mapped poles stay inside the unit circle";
    }
}

TEST(AnalogToDigital, KeepsTheAnalogueDcGain) {
    // Matched and bilinear sections both have the analogue DC gain, so their blend has it too.
    const double w = 2.0 * kPi * 2000.0;
    const double sections[][kAnalogSectionSize] = {
        {1, 2.0 * w, w * w, 1, 0.5 * w, w * w},        // bell
        {1, w / 0.7, 0.25 * w * w, 1, w / 0.7, w * w}, // low shelf cut
        {1, 0, w * w, 1, w / 3.0, w * w},              // notch
        {1, -w / 2.0, w * w, 1, w / 2.0, w * w},       // all-pass
    };
    for (const auto& s : sections) {
        double out[kDigitalSectionSize];
        analogToDigital(s, out, 44100.0, 2000.0);
        const double dc = (out[0] + out[1] + out[2]) / (1.0 + out[3] + out[4]);
        EXPECT_NEAR(dc, s[2] / s[5], 1e-9); // rounding near the double poles close to z = 1
    }
}

TEST(BilinearTransform, MapsTheDesignFrequencyOntoItself) {
    for (double fs : {8000.0, 44100.0, 192000.0})
        for (double f0 : {50.0, 1000.0, 0.4 * fs}) {
            const double w = 2.0 * kPi * f0;
            const double section[kAnalogSectionSize] = {0.5, 3.0 * w, 2.0 * w * w,
                                                        1,   0.3 * w, w * w};
            double out[kDigitalSectionSize];
            bilinearTransform(section, out, fs, f0);
            const double digital = std::abs(digitalResponse(out, 2.0 * kPi * f0 / fs));
            const double analogue = std::abs(analogResponse(section, w));
            EXPECT_NEAR(digital, analogue, 1e-9 * analogue) << f0 << " Hz at " << fs;
        }
}

TEST(DesignBell, BoostAndCutOfTheSameSizeMultiplyToOne) {
    for (double fs : {44100.0, 96000.0})
        for (double f0 : {30.0, 1000.0, 15000.0})
            for (double q : {0.3, 1.0, 8.0}) {
                double boost[kDigitalSectionSize], cut[kDigitalSectionSize];
                designBell(9.0, f0, q, fs, boost);
                designBell(-9.0, f0, q, fs, cut);
                for (float f : logGrid(10.0, fs / 2.0, 40)) {
                    const double w = 2.0 * kPi * f / fs;
                    const double product =
                        std::abs(digitalResponse(boost, w)) * std::abs(digitalResponse(cut, w));
                    // The cut is the boost's exact inverse; only rounding remains.
                    EXPECT_NEAR(product, 1.0, 1e-9) << f0 << " Hz, Q " << q << ", at " << f;
                }
            }
}

TEST(DesignBell, HasThePeakAndNyquistGainsOfTheAnalogueBell) {
    for (double fs : {44100.0, 96000.0})
        for (double gainDb : {-12.0, 3.0, 9.0})
            for (double f0 : {100.0, 3000.0, 12000.0})
                for (double q : {0.5, 2.0}) {
                    double out[kDigitalSectionSize];
                    designBell(gainDb, f0, q, fs, out);
                    const double peak = std::abs(digitalResponse(out, 2.0 * kPi * f0 / fs));
                    const double nyquist = std::abs(digitalResponse(out, kPi));
                    const float analogueNyquist = analogMagnitude(
                        static_cast<float>(fs / 2.0), 0, kTypeBell, static_cast<float>(f0),
                        static_cast<float>(gainDb), static_cast<float>(q), 0.0f, 0.0f, 2);
                    // The 1e-10 offset on the gain and float rounding of the reference: 1e-6.
                    const double level = std::pow(10.0, gainDb / 20.0);
                    EXPECT_NEAR(peak, level, 1e-6 * level) << gainDb << " dB at " << f0;
                    EXPECT_NEAR(nyquist, analogueNyquist, 1e-6 * level)
                        << gainDb << " dB at " << f0;
                }
}
