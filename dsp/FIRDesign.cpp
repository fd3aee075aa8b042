#include "FIRDesign.h"

#include "Analog.h"
#include "EQBank.h"
#include "KaiserWindow.h"
#include "PartitionedConvolver.h"
#include "SplitRadixFFT.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kKaiserBeta = 12.0;
// Floors and ceiling of the correction ratio: 1e-4 keeps both magnitudes away from zero, 100
// limits the correction to +40 dB.
constexpr double kCorrectionFloor = 1e-4;
constexpr double kCorrectionCeiling = 100.0;
// Makes up the 0.998554 that the 64-tap Kaiser window leaves on a single centred tap.
const double kCorrectionGain = std::pow(10.0, 0.00063);
// ln of the smallest magnitude the cepstrum takes: e^-100 stands for "nothing".
constexpr double kLogFloor = -100.0;

struct RowPrototype {
    double sections[kMaxSections * kAnalogSectionSize];
    int numSections;
};

RowPrototype prototypeOf(EQ& cell) {
    RowPrototype p{};
    cell.getAnalogSections(p.sections);
    p.numSections = std::clamp(sectionsForOrder(cell.getOrder()), 1, kMaxSections);
    return p;
}

// Bin frequencies in single precision, as the graph and the designs agree on.
float binFrequency(int k, float sampleRateHz, int n) {
    return static_cast<float>(k) * sampleRateHz / static_cast<float>(n);
}

bool allFinite(const double* x, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(x[i])) return false;
    return true;
}

void installKernel(PartitionedConvolver& convolver, const double* taps, int n) {
    // A NaN from any row would silence the output for good; the previous kernel stays instead.
    if (allFinite(taps, n)) convolver.setKernel(taps);
}

} // namespace

void designFIRKernel(PartitionedConvolver& convolver, int n, EQBank& bank, float sampleRateHz,
                     int mode, int channel) {
    if (n != convolver.getSize() || n < 2) return;
    std::vector<double> x(2 * static_cast<size_t>(n), 0.0);
    const double scale = 1.0 / n;
    for (int k = 0; k <= n / 2; ++k) x[2 * k] = scale;
    for (int row = 0; row < EQBank::kRows; ++row) {
        EQ* cell = bank.getFilter(row, channel);
        if (cell == nullptr) return;
        const RowPrototype p = prototypeOf(*cell);
        for (int k = 0; k <= n / 2; ++k) {
            const float f = binFrequency(k, sampleRateHz, n);
            x[2 * k] *= analogSectionsMagnitude(p.sections, p.numSections, f);
            if (mode == 3) x[2 * k + 1] += analogSectionsPhase(p.sections, p.numSections, f);
        }
    }
    if (mode == 3) {
        for (int k = 0; k <= n / 2; ++k) {
            const double m = x[2 * k], phi = x[2 * k + 1];
            x[2 * k] = m * std::cos(phi);
            x[2 * k + 1] = m * std::sin(phi);
        }
    }
    spectrumToKernel(x.data(), n, convolver);
    if (mode == 2) makeMinimumPhase(x.data(), n);
    installKernel(convolver, x.data(), n);
}

void designCorrectionKernel(PartitionedConvolver& convolver, int m, EQBank& bank,
                            float sampleRateHz, int channel) {
    if (m != convolver.getSize() || m < 2) return;
    std::vector<double> x(2 * static_cast<size_t>(m), 0.0);
    for (int k = 0; k <= m / 2; ++k) x[2 * k] = 1.0 / m;
    for (int row = 0; row < EQBank::kRows; ++row) {
        EQ* cell = bank.getFilter(row, channel);
        if (cell == nullptr) return;
        const RowPrototype p = prototypeOf(*cell);
        for (int k = 0; k <= m / 2; ++k) {
            const float f = binFrequency(k, sampleRateHz, m);
            const double a = std::max<double>(
                analogSectionsMagnitude(p.sections, p.numSections, f), kCorrectionFloor);
            const double d = std::max<double>(cell->getMagnitude(f), kCorrectionFloor);
            x[2 * k] *= std::min(a / d, kCorrectionCeiling);
        }
    }
    spectrumToKernel(x.data(), m, convolver);
    makeMinimumPhase(x.data(), m);
    for (int i = 0; i < m; ++i) x[i] *= kCorrectionGain;
    installKernel(convolver, x.data(), m);
}

void spectrumToKernel(double* spectrum, int n, const PartitionedConvolver& convolver) {
    for (int k = 1; k < n / 2; ++k) {
        spectrum[2 * (n - k)] = spectrum[2 * k];
        spectrum[2 * (n - k) + 1] = -spectrum[2 * k + 1];
    }
    SplitRadixFFT::inverse(2 * n, spectrum, convolver.bitReversal(), convolver.twiddleCount(),
                           convolver.twiddles());
    for (int i = 0; i < n; ++i) spectrum[i] = spectrum[2 * i];
    for (int i = 0; i < n / 2; ++i) std::swap(spectrum[i], spectrum[i + n / 2]);
    KaiserWindow::apply(spectrum, n, kKaiserBeta);
}

void makeMinimumPhase(double* x, int count) {
    if (count < 1) return;
    int b = 1;
    while (b < count) b <<= 1;
    const int points = 2 * b;  // M complex points
    const int n = 2 * points;  // doubles
    std::vector<double> a(static_cast<size_t>(n), 0.0);
    // Private tables: ip needs 2 + sqrt(nw) ints, w needs nw doubles, nw = M / 2.
    std::vector<int> ip(2 + static_cast<size_t>(std::sqrt(static_cast<double>(points))) + 2, 0);
    std::vector<double> w(static_cast<size_t>(points / 2) + 1, 0.0);
    for (int i = 0; i < count; ++i) a[2 * i] = x[i];

    SplitRadixFFT::complexTransform(n, -1, a.data(), ip.data(), w.data());
    for (int k = 0; k < points; ++k) {
        const double v = std::hypot(a[2 * k], a[2 * k + 1]);
        a[2 * k] = v > std::exp(kLogFloor) ? std::log(v) : kLogFloor;
        a[2 * k + 1] = 0.0;
    }
    SplitRadixFFT::complexTransform(n, 1, a.data(), ip.data(), w.data());
    const double inv = 1.0 / points;
    a[0] *= inv;
    a[points] *= inv;  // c[M/2]
    for (int i = 1; i < points / 2; ++i) a[2 * i] *= 2.0 * inv;
    for (int i = points / 2 + 1; i < points; ++i) a[2 * i] = 0.0;
    for (int i = 0; i < points; ++i) a[2 * i + 1] = 0.0;
    SplitRadixFFT::complexTransform(n, -1, a.data(), ip.data(), w.data());
    for (int k = 0; k < points; ++k) {
        const double mag = std::exp(a[2 * k]), phi = a[2 * k + 1];
        a[2 * k] = mag * std::cos(phi);
        a[2 * k + 1] = mag * std::sin(phi);
    }
    SplitRadixFFT::complexTransform(n, 1, a.data(), ip.data(), w.data());
    for (int i = 0; i < count; ++i) x[i] = a[2 * i] * inv;
}
