/*
 * Builds convolution kernels from the filter cells of one bank channel and keeps no state between
 * calls. The long-kernel path copies the rows' analogue sections into a snapshot and lets a
 * temporary KernelDesigner shape and install the taps. The correction path first multiplies
 * per-row ratios of analogue to digital magnitude into a spectrum, then hands that over the same
 * way. Two further helpers work in place on plain buffers, one turning a complex spectrum into
 * windowed taps, the other making taps minimum phase.
 */
#include "dsp/FIRDesign.h"

#include "dsp/Analog.h"
#include "dsp/EQBank.h"
#include "dsp/KernelDesigner.h"
#include "dsp/PartitionedConvolver.h"
#include "dsp/SplitRadixFFT.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Floors and ceiling of the correction ratio: 1e-4 keeps both magnitudes away from zero, 100
// limits the correction to +40 dB.
constexpr double kCorrectionFloor = 1e-4;
constexpr double kCorrectionCeiling = 100.0;

RowPrototype prototypeOf(EQ& cell) {
    RowPrototype p{};
    cell.getAnalogSections(p.sections);
    // Keeps the section count within the array and at least 1: order 0 gives 0 and becomes 1,
    // order 5 gives 3, order 9 gives 5 and becomes 4.
    p.numSections = std::clamp(sectionsForOrder(cell.getOrder()), 1, kMaxSections);
    return p;
}

// Bin frequencies in single precision, as the graph and the designs agree on.
float binFrequency(int k, float sampleRateHz, int n) {
    // Same operations in the same order as KernelDesigner::prepareBins, so both paths evaluate at
    // bit-identical frequencies.
    return static_cast<float>(k) * sampleRateHz / static_cast<float>(n);
}

// A private table pair covering complex transforms of `doubles` doubles.
struct Tables {
    explicit Tables(int doubles)
        : ip(2 + static_cast<size_t>(std::sqrt(static_cast<double>(doubles))) + 2, 0),
          w(static_cast<size_t>(doubles / 4) + 1, 0.0) {
        nw = doubles / 4;
        SplitRadixFFT::makeTwiddles(nw, ip.data(), w.data());
    }
    std::vector<int> ip;
    std::vector<double> w;
    int nw = 0;
};

} // namespace

void snapshotRows(EQBank& bank, int channel, RowPrototype* rows) {
    for (int row = 0; row < EQBank::kRows; ++row) {
        EQ* cell = bank.getFilter(row, channel);
        // A missing cell becomes one section with numerator equal to denominator, which the
        // designer's isFlat skips.
        rows[row] = cell != nullptr ? prototypeOf(*cell) : RowPrototype{{0, 0, 1, 0, 0, 1}, 1};
    }
}

void designFIRKernel(PartitionedConvolver& convolver, int n, EQBank& bank, float sampleRateHz,
                     int mode, int channel) {
    if (n != convolver.getSize() || n < 2) return;
    RowPrototype rows[EQBank::kRows];
    snapshotRows(bank, channel, rows);
    // The result is dropped: on a non-finite design the convolver simply keeps its previous
    // kernel.
    KernelDesigner().designFIR(convolver, rows, sampleRateHz, mode);
}

void correctionSpectrum(double* spectrum, int m, EQBank& bank, float sampleRateHz, int channel) {
    for (int k = 0; k <= m / 2; ++k) spectrum[k] = 1.0 / m;
    for (int row = 0; row < EQBank::kRows; ++row) {
        EQ* cell = bank.getFilter(row, channel);
        if (cell == nullptr) continue;
        const RowPrototype p = prototypeOf(*cell);
        for (int k = 0; k <= m / 2; ++k) {
            const float f = binFrequency(k, sampleRateHz, m);
            const double a = std::max<double>(analogSectionsMagnitude(p.sections, p.numSections, f),
                                              kCorrectionFloor);
            const double d = std::max<double>(cell->getMagnitude(f), kCorrectionFloor);
            // The ceiling acts on each row's ratio: a = 1 over a floored d = 1e-4 gives 10000, cut
            // to 100.
            spectrum[k] *= std::min(a / d, kCorrectionCeiling);
        }
    }
}

void designCorrectionKernel(PartitionedConvolver& convolver, int m, EQBank& bank,
                            float sampleRateHz, int channel) {
    if (m != convolver.getSize() || m < 2) return;
    std::vector<double> spectrum(static_cast<size_t>(m / 2 + 1));
    correctionSpectrum(spectrum.data(), m, bank, sampleRateHz, channel);
    KernelDesigner().designCorrection(convolver, spectrum.data());
}

void spectrumToKernel(double* spectrum, int n, const PartitionedConvolver& convolver) {
    // From interleaved bins 0 .. n/2 to the real transform's half spectrum: twice the real parts,
    // the imaginary parts negated and doubled, bin n/2's real part at index 1.
    const double nyquist = spectrum[n];
    for (int k = 1; k < n / 2; ++k) {
        spectrum[2 * k] *= 2.0;
        spectrum[2 * k + 1] *= -2.0;
    }
    spectrum[0] *= 2.0;
    spectrum[1] = 2.0 * nyquist;
    const RealTransform real(n);
    KernelDesigner::halfSpectrumToKernel(spectrum, n, real, convolver.bitReversal(),
                                         convolver.twiddleCount(), convolver.twiddles());
}

void makeMinimumPhase(double* x, int count) {
    if (count < 1) return;
    int b = 1;
    while (b < count) b <<= 1;
    // Zero padding to at least twice the length: count = 5 gives b = 8 and r = 16, count = 1 gives
    // the minimum 8.
    const int r = std::max(2 * b, 8); // real points of the cepstrum's transforms
    std::vector<double> a(static_cast<size_t>(r), 0.0);
    std::copy(x, x + count, a.begin());
    const Tables tables(r);
    const RealTransform real(r);
    KernelDesigner::minimumPhase(a.data(), r / 2, real, tables.ip.data(), tables.nw,
                                 tables.w.data());
    // The design yields r / 2 taps; those past count are dropped.
    std::copy(a.begin(), a.begin() + count, x);
}
