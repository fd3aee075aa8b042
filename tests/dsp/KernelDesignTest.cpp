// The fast kernel design (real transforms, vectorised prototype loops, unit phasors instead of
// arctangents) against the plain design it replaced, kept here as the slow reference: complex
// transforms of the full length, one prototype evaluation per row and bin through the analogue
// section functions, the phase as a sum of arctangents rounded to single precision.
#include "dsp/Analog.h"
#include "dsp/FFTEQBank.h"
#include "dsp/FIRDesign.h"
#include "dsp/KaiserWindow.h"
#include "dsp/KernelDesigner.h"
#include "dsp/RealTransform.h"
#include "dsp/SplitRadixFFT.h"
#include "tests/support/EngineProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

using engineprobes::installedKernel;
using engineprobes::setRow;

constexpr float kRateHz = 48000.0f;
constexpr double kPi = 3.14159265358979323846;

// Private tables for complex transforms of up to `doubles` doubles.
struct Tables {
    explicit Tables(int doubles)
        : ip(static_cast<size_t>(2 + std::sqrt(static_cast<double>(doubles)) + 2), 0),
          w(static_cast<size_t>(doubles / 4 + 1), 0.0), nw(doubles / 4) {
        SplitRadixFFT::makeTwiddles(nw, ip.data(), w.data());
    }
    std::vector<int> ip;
    std::vector<double> w;
    int nw;
};

// The plain folded real cepstrum on 2 count complex points.
void referenceMinimumPhase(std::vector<double>& x, int count) {
    const int points = 2 * count, n = 2 * points;
    std::vector<double> a(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < count; ++i) a[2 * i] = x[i];
    Tables t(n);
    SplitRadixFFT::forward(n, a.data(), t.ip.data(), t.nw, t.w.data());
    for (int k = 0; k < points; ++k) {
        const double v = std::hypot(a[2 * k], a[2 * k + 1]);
        a[2 * k] = v > std::exp(-100.0) ? std::log(v) : -100.0;
        a[2 * k + 1] = 0.0;
    }
    SplitRadixFFT::inverse(n, a.data(), t.ip.data(), t.nw, t.w.data());
    const double inv = 1.0 / points;
    a[0] *= inv;
    a[points] *= inv;
    for (int i = 1; i < points / 2; ++i) a[2 * i] *= 2.0 * inv;
    for (int i = points / 2 + 1; i < points; ++i) a[2 * i] = 0.0;
    for (int i = 0; i < points; ++i) a[2 * i + 1] = 0.0;
    SplitRadixFFT::forward(n, a.data(), t.ip.data(), t.nw, t.w.data());
    for (int k = 0; k < points; ++k) {
        const double mag = std::exp(a[2 * k]), phi = a[2 * k + 1];
        a[2 * k] = mag * std::cos(phi);
        a[2 * k + 1] = mag * std::sin(phi);
    }
    SplitRadixFFT::inverse(n, a.data(), t.ip.data(), t.nw, t.w.data());
    for (int i = 0; i < count; ++i) x[i] = a[2 * i] * inv;
}

// Hermitian completion, complex inverse of n points, centring, window.
void referenceSpectrumToKernel(std::vector<double>& x, int n) {
    for (int k = 1; k < n / 2; ++k) {
        x[2 * (n - k)] = x[2 * k];
        x[2 * (n - k) + 1] = -x[2 * k + 1];
    }
    Tables t(2 * n);
    SplitRadixFFT::inverse(2 * n, x.data(), t.ip.data(), t.nw, t.w.data());
    for (int i = 0; i < n; ++i) x[i] = x[2 * i];
    for (int i = 0; i < n / 2; ++i) std::swap(x[i], x[i + n / 2]);
    for (int i = 0; i < n; ++i) x[i] *= KaiserWindow::value(12.0, i, n);
    x.resize(static_cast<size_t>(n));
}

std::vector<double> referenceKernel(const RowPrototype* rows, int n, float rateHz, int mode) {
    std::vector<double> x(2 * static_cast<size_t>(n), 0.0);
    for (int k = 0; k <= n / 2; ++k) x[2 * k] = 1.0 / n;
    for (int r = 0; r < EQBank::kRows; ++r) {
        for (int k = 0; k <= n / 2; ++k) {
            const float f = static_cast<float>(k) * rateHz / static_cast<float>(n);
            x[2 * k] *= analogSectionsMagnitude(rows[r].sections, rows[r].numSections, f);
            if (mode == kModeAnaloguePhase)
                x[2 * k + 1] += analogSectionsPhase(rows[r].sections, rows[r].numSections, f);
        }
    }
    if (mode == kModeAnaloguePhase) {
        for (int k = 0; k <= n / 2; ++k) {
            const double m = x[2 * k], phi = x[2 * k + 1];
            x[2 * k] = m * std::cos(phi);
            x[2 * k + 1] = m * std::sin(phi);
        }
    }
    referenceSpectrumToKernel(x, n);
    if (mode == kModeMinimumPhase) referenceMinimumPhase(x, n);
    return x;
}

double peakOf(const std::vector<double>& h) {
    double p = 0.0;
    for (double v : h) p = std::fmax(p, std::fabs(v));
    return p;
}

double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (size_t i = 0; i < a.size(); ++i) d = std::fmax(d, std::fabs(a[i] - b[i]));
    return d;
}

struct Setting {
    const char* name;
    void (*apply)(FFTEQBank&);
};

const Setting kSettings[] = {
    {"flat", [](FFTEQBank&) {}},
    {"busy",
     [](FFTEQBank& eq) {
         setRow(eq, 0, kTypeHPF, 40.0f, 0.0f, 0.9f, 4);
         setRow(eq, 1, kTypeLowShelf, 120.0f, 4.0f, 0.707f, 2);
         setRow(eq, 2, kTypeBell, 400.0f, -3.0f, 1.5f, 2);
         setRow(eq, 3, kTypeBell, 1000.0f, -8.0f, 2.0f, 2);
         setRow(eq, 4, kTypeBell, 3000.0f, 2.0f, 1.0f, 2);
         setRow(eq, 5, kTypeBell, 6000.0f, 5.0f, 1.0f, 2);
         setRow(eq, 6, kTypeHighShelf, 10000.0f, 2.0f, 0.707f, 2);
         setRow(eq, 7, kTypeLPF, 18000.0f, 0.0f, 0.707f, 2);
     }},
    // Steep filters of every section count, and a notch placed exactly on a bin of 2048 and
    // 8192 points (750 Hz at 48 kHz), where a section's numerator is exactly zero.
    {"steep and notched",
     [](FFTEQBank& eq) {
         setRow(eq, 0, kTypeHPF, 80.0f, 0.0f, 2.0f, 8);
         setRow(eq, 2, kTypeNotch, 750.0f, 0.0f, 4.0f, 2);
         setRow(eq, 4, kTypeBell, 5000.0f, 12.0f, 8.0f, 2);
         setRow(eq, 7, kTypeLPF, 12000.0f, 0.0f, 0.9f, 6);
         setRow(eq, 8, kTypeHPF, 25.0f, 0.0f, 0.707f, 3);
     }},
};

} // namespace

// RealTransform against the naive real DFT, forward and back, at several lengths.
TEST(RealTransform, MatchesTheNaiveDFTAndInvertsToHalfTheLength) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const RealTransform real(512);
    for (int r : {8, 16, 64, 256, 512}) {
        Tables t(r);
        std::vector<double> x(static_cast<size_t>(r)), a;
        for (double& v : x) v = u(rng);
        a = x;
        real.forward(r, a.data(), t.ip.data(), t.nw, t.w.data());
        for (int k = 0; k < r / 2; ++k) {
            double c = 0.0, s = 0.0, ny = 0.0;
            for (int j = 0; j < r; ++j) {
                const double angle = 2.0 * kPi * ((j * k) % r) / r; // reduced: exact cosines
                c += x[j] * std::cos(angle);
                s += x[j] * std::sin(angle);
                ny += x[j] * ((j & 1) ? -1.0 : 1.0);
            }
            // A naive sum of r terms against the FFT: both round at about 1e-15 per term.
            const double tol = 1e-12;
            if (k == 0) {
                EXPECT_NEAR(a[0], c, tol) << r;
                EXPECT_NEAR(a[1], ny, tol) << r;
            } else {
                EXPECT_NEAR(a[2 * k], c, tol) << r << " " << k;
                EXPECT_NEAR(a[2 * k + 1], s, tol) << r << " " << k;
            }
        }
        real.inverse(r, a.data(), t.ip.data(), t.nw, t.w.data());
        for (int j = 0; j < r; ++j) EXPECT_NEAR(a[j], x[j] * r / 2, 1e-12 * r) << r << " " << j;
    }
}

// Linear and minimum phase keep every operation of the plain design but the transforms, so they
// agree to the transforms' rounding; analogue phase adds that the plain design rounded each
// row's phase to single precision (2^-24 of a phase of up to about 12 rad per row: below 1e-6
// rad per bin, and the taps average such errors over many bins), which the unit phasors do not.
// Measured: linear phase 6e-17, minimum phase 2e-12 (the steep setting, whose deep stop band
// the logarithm magnifies), analogue phase 5e-9, relative to a peak near 1.
TEST(KernelDesigner, KernelsEqualThePlainDesignWithinRounding) {
    struct Mode {
        int mode;
        double tolerance; // relative to the kernel's peak
    };
    const Mode modes[] = {
        {kModeLinearPhase, 1e-14},
        {kModeMinimumPhase, 1e-10}, // four more transforms, a log and an exp per bin
        {kModeAnaloguePhase, 1e-7},
    };
    for (const Setting& setting : kSettings) {
        FFTEQBank eq;
        eq.setSampleRate(kRateHz);
        setting.apply(eq);
        RowPrototype rows[EQBank::kRows];
        snapshotRows(eq, 0, rows);
        KernelDesigner designer; // one designer for every case: its reused workspace must not leak
        for (int n : {2048, 8192}) {
            for (const Mode& m : modes) {
                PartitionedConvolver c(n);
                ASSERT_TRUE(designer.designFIR(c, rows, kRateHz, m.mode));
                const auto fast = installedKernel(c);
                const auto plain = referenceKernel(rows, n, kRateHz, m.mode);
                EXPECT_LE(largestDifference(fast, plain), m.tolerance * peakOf(plain))
                    << setting.name << " n " << n << " mode " << m.mode;
            }
        }
    }
}

// The magnitude loops are exact: the same operations as analogSectionsMagnitude. Before the
// transform the spectrum is the product of the rows' magnitudes; after the window the kernel's
// response matches the prototypes' product (window smoothing aside) at bins of every region.
TEST(KernelDesigner, LinearPhaseResponseFollowsThePrototypes) {
    const int n = 8192;
    FFTEQBank eq;
    eq.setSampleRate(kRateHz);
    kSettings[1].apply(eq);
    RowPrototype rows[EQBank::kRows];
    snapshotRows(eq, 0, rows);
    PartitionedConvolver c(n);
    ASSERT_TRUE(KernelDesigner().designFIR(c, rows, kRateHz, kModeLinearPhase));
    const auto h = installedKernel(c);
    for (double f : {100.0, 400.0, 1000.0, 3000.0, 6000.0, 10000.0}) {
        std::complex<double> sum = 0.0;
        for (int i = 0; i < n; ++i) sum += h[i] * std::polar(1.0, -2.0 * kPi * f * i / kRateHz);
        const double expected = eq.getAnalogMagnitude(static_cast<float>(f));
        // The window's main lobe averages the response over a few bins of 5.9 Hz.
        EXPECT_NEAR(20.0 * std::log10(std::abs(sum) / expected), 0.0, 0.01) << f;
    }
}

TEST(KernelDesigner, MinimumPhaseOfAnyLengthEqualsThePlainCepstrum) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int count : {5, 64, 100, 1024}) {
        std::vector<double> x(static_cast<size_t>(count));
        for (double& v : x) v = u(rng) * std::exp(-0.01 * static_cast<double>(&v - x.data()));
        int b = 1;
        while (b < count) b <<= 1;
        std::vector<double> plain(static_cast<size_t>(b), 0.0);
        std::copy(x.begin(), x.end(), plain.begin());
        referenceMinimumPhase(plain, b);
        makeMinimumPhase(x.data(), count);
        plain.resize(static_cast<size_t>(count));
        // Transform rounding over 2b points, a log and an exp per bin.
        EXPECT_LE(largestDifference(x, plain), 1e-12 * peakOf(plain)) << count;
    }
}

TEST(KernelDesigner, CorrectionKernelEqualsThePlainDesign) {
    FFTEQBank eq;
    eq.setSampleRate(kRateHz);
    kSettings[2].apply(eq);
    eq.setMode(kModeDigitalPlus); // designs the biquads the correction compares with
    const int m = FFTEQBank::kCorrectionLength;
    std::vector<double> spectrum(static_cast<size_t>(m / 2 + 1));
    correctionSpectrum(spectrum.data(), m, eq, kRateHz, 0);
    PartitionedConvolver c(m);
    ASSERT_TRUE(KernelDesigner().designCorrection(c, spectrum.data()));
    std::vector<double> x(2 * static_cast<size_t>(m), 0.0);
    for (int k = 0; k <= m / 2; ++k) x[2 * k] = spectrum[k];
    referenceSpectrumToKernel(x, m);
    referenceMinimumPhase(x, m);
    for (double& v : x) v *= std::pow(10.0, 0.00063);
    EXPECT_LE(largestDifference(installedKernel(c), x), 1e-12 * peakOf(x));
}

// A design whose rows give non-finite values leaves the previous kernel in place, in every
// mode: the minimum-phase cepstrum would otherwise floor the NaN magnitudes to e^-100 and
// install a near-silent kernel that looks finite.
TEST(KernelDesigner, NonFiniteDesignIsNotInstalled) {
    for (int mode : {kModeLinearPhase, kModeMinimumPhase, kModeAnaloguePhase}) {
        RowPrototype rows[EQBank::kRows];
        for (RowPrototype& r : rows) r = RowPrototype{{0, 0, 1, 0, 0, 1}, 1};
        PartitionedConvolver c(2048);
        KernelDesigner designer;
        ASSERT_TRUE(designer.designFIR(c, rows, kRateHz, mode));
        const auto before = installedKernel(c);
        rows[3] = RowPrototype{{0, 0, std::nan(""), 0, 0, 1}, 1};
        EXPECT_FALSE(designer.designFIR(c, rows, kRateHz, mode)) << mode;
        EXPECT_EQ(installedKernel(c), before) << mode;
    }
}
