#include "dsp/KernelDesigner.h"

#include "dsp/CepstrumMath.h"
#include "dsp/FFTEQBank.h"
#include "dsp/KaiserWindow.h"
#include "dsp/PartitionedConvolver.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kKaiserBeta = 12.0;
// ln of the smallest magnitude the cepstrum takes: e^-100 stands for "nothing".
constexpr double kLogFloor = -100.0;
const double kMagnitudeFloor = std::exp(kLogFloor);

bool allFinite(const double* x, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(x[i])) return false;
    return true;
}

// A row whose every section has numerator = denominator is exactly 1 with phase 0 at every
// bin above 0 Hz (num / den is exactly 1, the phase's imaginary part exactly 0); bin 0 is 0
// for every row anyway. Skipping it changes no bit.
bool isFlat(const RowPrototype& row) {
    for (int s = 0; s < row.numSections; ++s) {
        const double* sec = row.sections + s * kAnalogSectionSize;
        if (sec[0] != sec[3] || sec[1] != sec[4] || sec[2] != sec[5]) return false;
    }
    return true;
}

#if defined(__SSE2__)
// p[0] and p[1] widened to doubles (an unaligned 64-bit load).
inline __m128d twoFloats(const float* p) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
#endif

// One row's magnitude at bins 1 .. count, multiplied into mag: |H| = sqrt(prod |N|^2 /
// prod |D|^2) over its S sections, rounded to single precision, 0 where the denominator
// vanishes; the same operations in the same order as analogSectionsMagnitude, so the same bits.
// Two bins per SSE2 instruction (the x86-64 baseline); the division and sqrt run also where the
// denominator is 0 and are then replaced, without a branch.
template <int S>
void multiplyMagnitudes(const double* sec, const float* fHz, const float* negSq, double* mag,
                        int count) {
    int k = 1;
#if defined(__SSE2__)
    const __m128d one = _mm_set1_pd(1.0), zero = _mm_setzero_pd();
    for (; k + 1 <= count; k += 2) {
        const __m128d u = twoFloats(negSq + k), v = twoFloats(fHz + k);
        __m128d num = one, den = one;
        for (int s = 0; s < S; ++s) {
            const double* c = sec + s * kAnalogSectionSize;
            const __m128d nr = _mm_add_pd(_mm_set1_pd(c[2]), _mm_mul_pd(u, _mm_set1_pd(c[0])));
            const __m128d ni = _mm_mul_pd(v, _mm_set1_pd(c[1]));
            const __m128d dr = _mm_add_pd(_mm_set1_pd(c[5]), _mm_mul_pd(u, _mm_set1_pd(c[3])));
            const __m128d di = _mm_mul_pd(v, _mm_set1_pd(c[4]));
            num = _mm_mul_pd(num, _mm_add_pd(_mm_mul_pd(nr, nr), _mm_mul_pd(ni, ni)));
            den = _mm_mul_pd(den, _mm_add_pd(_mm_mul_pd(dr, dr), _mm_mul_pd(di, di)));
        }
        const __m128d root = _mm_sqrt_pd(_mm_div_pd(num, den));
        const __m128d m = _mm_cvtps_pd(_mm_cvtpd_ps(root)); // rounded to single precision
        const __m128d kept = _mm_andnot_pd(_mm_cmpeq_pd(den, zero), m);
        _mm_storeu_pd(mag + k, _mm_mul_pd(_mm_loadu_pd(mag + k), kept));
    }
#endif
    for (; k <= count; ++k) {
        const double u = negSq[k], v = fHz[k];
        double num = 1.0, den = 1.0;
        for (int s = 0; s < S; ++s) {
            const double* c = sec + s * kAnalogSectionSize;
            const double nr = c[2] + u * c[0], ni = v * c[1];
            const double dr = c[5] + u * c[3], di = v * c[4];
            num *= nr * nr + ni * ni;
            den *= dr * dr + di * di;
        }
        const float m = den == 0.0 ? 0.0f : static_cast<float>(std::sqrt(num / den));
        mag[k] *= static_cast<double>(m);
    }
}

// The magnitudes as above with the row's phase: the product over the sections of N conj(D)
// (whose argument is the section's phase, atan2 of its imaginary and real part), normalised to a
// unit phasor and multiplied into the bins' phasors (re at 2k, im at 2k+1). A section with
// N conj(D) exactly 0 has the argument 0, as atan2(0, 0). Rounding aside, this is the sum of
// the sections' arctangents that analogSectionsPhase computes, without an arctangent per
// section nor a sine and cosine per bin.
template <int S>
void multiplyMagnitudesAndPhasors(const double* sec, const float* fHz, const float* negSq,
                                  double* mag, double* phasor, int count) {
    int k = 1;
#if defined(__SSE2__)
    const __m128d one = _mm_set1_pd(1.0), zero = _mm_setzero_pd();
    for (; k + 1 <= count; k += 2) {
        const __m128d u = twoFloats(negSq + k), v = twoFloats(fHz + k);
        __m128d num = one, den = one, pr = one, pi = zero;
        for (int s = 0; s < S; ++s) {
            const double* c = sec + s * kAnalogSectionSize;
            const __m128d nr = _mm_add_pd(_mm_set1_pd(c[2]), _mm_mul_pd(u, _mm_set1_pd(c[0])));
            const __m128d ni = _mm_mul_pd(v, _mm_set1_pd(c[1]));
            const __m128d dr = _mm_add_pd(_mm_set1_pd(c[5]), _mm_mul_pd(u, _mm_set1_pd(c[3])));
            const __m128d di = _mm_mul_pd(v, _mm_set1_pd(c[4]));
            num = _mm_mul_pd(num, _mm_add_pd(_mm_mul_pd(nr, nr), _mm_mul_pd(ni, ni)));
            den = _mm_mul_pd(den, _mm_add_pd(_mm_mul_pd(dr, dr), _mm_mul_pd(di, di)));
            __m128d re = _mm_add_pd(_mm_mul_pd(nr, dr), _mm_mul_pd(ni, di));
            __m128d im = _mm_sub_pd(_mm_mul_pd(dr, ni), _mm_mul_pd(di, nr));
            const __m128d none = _mm_and_pd(_mm_cmpeq_pd(re, zero), _mm_cmpeq_pd(im, zero));
            re = _mm_or_pd(_mm_and_pd(none, one), _mm_andnot_pd(none, re));
            im = _mm_andnot_pd(none, im);
            const __m128d r = _mm_sub_pd(_mm_mul_pd(pr, re), _mm_mul_pd(pi, im));
            pi = _mm_add_pd(_mm_mul_pd(pr, im), _mm_mul_pd(pi, re));
            pr = r;
        }
        const __m128d root = _mm_sqrt_pd(_mm_div_pd(num, den));
        const __m128d m = _mm_cvtps_pd(_mm_cvtpd_ps(root)); // rounded to single precision
        const __m128d kept = _mm_andnot_pd(_mm_cmpeq_pd(den, zero), m);
        _mm_storeu_pd(mag + k, _mm_mul_pd(_mm_loadu_pd(mag + k), kept));
        const __m128d norm =
            _mm_div_pd(one, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(pr, pr), _mm_mul_pd(pi, pi))));
        pr = _mm_mul_pd(pr, norm);
        pi = _mm_mul_pd(pi, norm);
        // The bins' phasors are interleaved: de-interleave two bins, multiply, interleave back.
        const __m128d g0 = _mm_loadu_pd(phasor + 2 * k), g1 = _mm_loadu_pd(phasor + 2 * k + 2);
        const __m128d gr = _mm_unpacklo_pd(g0, g1), gi = _mm_unpackhi_pd(g0, g1);
        const __m128d nr = _mm_sub_pd(_mm_mul_pd(gr, pr), _mm_mul_pd(gi, pi));
        const __m128d ni = _mm_add_pd(_mm_mul_pd(gr, pi), _mm_mul_pd(gi, pr));
        _mm_storeu_pd(phasor + 2 * k, _mm_unpacklo_pd(nr, ni));
        _mm_storeu_pd(phasor + 2 * k + 2, _mm_unpackhi_pd(nr, ni));
    }
#endif
    for (; k <= count; ++k) {
        const double u = negSq[k], v = fHz[k];
        double num = 1.0, den = 1.0, pr = 1.0, pi = 0.0;
        for (int s = 0; s < S; ++s) {
            const double* c = sec + s * kAnalogSectionSize;
            const double nr = c[2] + u * c[0], ni = v * c[1];
            const double dr = c[5] + u * c[3], di = v * c[4];
            num *= nr * nr + ni * ni;
            den *= dr * dr + di * di;
            double re = nr * dr + ni * di, im = dr * ni - di * nr;
            if (re == 0.0 && im == 0.0) re = 1.0;
            const double r = pr * re - pi * im;
            pi = pr * im + pi * re;
            pr = r;
        }
        const float m = den == 0.0 ? 0.0f : static_cast<float>(std::sqrt(num / den));
        mag[k] *= static_cast<double>(m);
        const double norm = 1.0 / std::sqrt(pr * pr + pi * pi);
        pr *= norm;
        pi *= norm;
        const double gr = phasor[2 * k], gi = phasor[2 * k + 1];
        phasor[2 * k] = gr * pr - gi * pi;
        phasor[2 * k + 1] = gr * pi + gi * pr;
    }
}

template <int S>
void multiplyRow(const double* sec, const float* fHz, const float* negSq, double* mag,
                 double* phasor, int count) {
    if (phasor != nullptr)
        multiplyMagnitudesAndPhasors<S>(sec, fHz, negSq, mag, phasor, count);
    else
        multiplyMagnitudes<S>(sec, fHz, negSq, mag, count);
}

} // namespace

void KernelDesigner::prepareBins(int n, float sampleRateHz) {
    if (n == binsLength_ && sampleRateHz == binsRateHz_) return;
    const int bins = n / 2 + 1;
    binHz_.resize(static_cast<size_t>(bins));
    binNegSq_.resize(static_cast<size_t>(bins));
    // Bin frequencies in single precision, as the graph and the designs agree on.
    for (int k = 0; k < bins; ++k) {
        const float f = static_cast<float>(k) * sampleRateHz / static_cast<float>(n);
        binHz_[static_cast<size_t>(k)] = f;
        binNegSq_[static_cast<size_t>(k)] = -(f * f);
    }
    binsLength_ = n;
    binsRateHz_ = sampleRateHz;
}

void KernelDesigner::accumulateRows(const RowPrototype* rows, int bins, bool withPhase) {
    double* mag = magnitude_.data();
    double* phasor = withPhase ? phasor_.data() : nullptr;
    const float* fHz = binHz_.data();
    const float* negSq = binNegSq_.data();
    const int count = bins - 1; // bins 1 .. n/2; bin 0 is 0 for every row
    for (int r = 0; r < EQBank::kRows; ++r) {
        const RowPrototype& row = rows[r];
        if (isFlat(row)) continue;
        const double* sec = row.sections;
        switch (row.numSections) {
        case 1:
            multiplyRow<1>(sec, fHz, negSq, mag, phasor, count);
            break;
        case 2:
            multiplyRow<2>(sec, fHz, negSq, mag, phasor, count);
            break;
        case 3:
            multiplyRow<3>(sec, fHz, negSq, mag, phasor, count);
            break;
        default:
            multiplyRow<4>(sec, fHz, negSq, mag, phasor, count);
            break;
        }
    }
    mag[0] = 0.0; // the prototypes' magnitude at exactly 0 Hz is taken as 0
}

// RealTransform's half-spectrum layout for the inverse: bin k's real part at 2k and its
// imaginary part negated at 2k + 1, the Nyquist bin's real part at 1. The magnitudes already
// carry the factor 2 that the inverse leaves out.
void KernelDesigner::fillHalfSpectrum(int n, bool withPhase) {
    double* a = spectrum_.data();
    const double* mag = magnitude_.data();
    const int half = n / 2;
    if (withPhase) {
        const double* g = phasor_.data();
        for (int k = 1; k < half; ++k) {
            a[2 * k] = mag[k] * g[2 * k];
            a[2 * k + 1] = -(mag[k] * g[2 * k + 1]);
        }
        a[1] = mag[half] * g[2 * half];
    } else {
        for (int k = 1; k < half; ++k) {
            a[2 * k] = mag[k];
            a[2 * k + 1] = 0.0;
        }
        a[1] = mag[half];
    }
    a[0] = mag[0];
}

const RealTransform& KernelDesigner::realTransformFor(int length) {
    if (!real_ || real_->maxLength() < length) real_ = std::make_unique<RealTransform>(length);
    return *real_;
}

bool KernelDesigner::designFIR(PartitionedConvolver& convolver, const RowPrototype* rows,
                               float sampleRateHz, int mode) {
    const int n = convolver.getSize();
    if (n < PartitionedConvolver::kMinSize) return false;
    const bool withPhase = mode == kModeAnaloguePhase;
    const bool minimum = mode == kModeMinimumPhase;
    const auto bins = static_cast<size_t>(n / 2 + 1);
    prepareBins(n, sampleRateHz);
    // 1/n of the unscaled inverse transform, times the 2 that the real inverse leaves out.
    magnitude_.assign(bins, 2.0 / n);
    if (withPhase) {
        phasor_.resize(2 * bins);
        for (size_t k = 0; k < bins; ++k) phasor_[2 * k] = 1.0, phasor_[2 * k + 1] = 0.0;
    }
    accumulateRows(rows, static_cast<int>(bins), withPhase);
    spectrum_.resize(static_cast<size_t>(minimum ? 2 * n : n));
    fillHalfSpectrum(n, withPhase);

    const int* ip = convolver.bitReversal();
    const int nw = convolver.twiddleCount();
    const double* w = convolver.twiddles();
    const RealTransform& real = realTransformFor(minimum ? 2 * n : n);
    noteWorkspaceBytes();
    double* a = spectrum_.data();
    halfSpectrumToKernel(a, n, real, ip, nw, w);
    // A NaN from any row would silence the output for good; the previous kernel stays instead.
    // Checked before the cepstrum too, whose logarithm floors a NaN magnitude to e^-100 and so
    // would turn the NaN kernel into a finite, near-silent one.
    if (!allFinite(a, n)) return false;
    if (minimum) minimumPhase(a, n, real, ip, nw, w);
    if (minimum && !allFinite(a, n)) return false;
    convolver.setKernel(a);
    return true;
}

bool KernelDesigner::designCorrection(PartitionedConvolver& convolver, const double* spectrum) {
    const int m = convolver.getSize();
    if (m < PartitionedConvolver::kMinSize) return false;
    // A few hundred bytes: kept out of the workspace, which the recursive modes release.
    std::vector<double> taps(2 * static_cast<size_t>(m), 0.0);
    double* a = taps.data();
    for (int k = 1; k < m / 2; ++k) a[2 * k] = 2.0 * spectrum[k];
    a[0] = 2.0 * spectrum[0];
    a[1] = 2.0 * spectrum[m / 2];
    const RealTransform real(2 * m);
    const int* ip = convolver.bitReversal();
    const int nw = convolver.twiddleCount();
    const double* w = convolver.twiddles();
    halfSpectrumToKernel(a, m, real, ip, nw, w);
    if (!allFinite(a, m)) return false; // before the cepstrum floors it, as in designFIR
    minimumPhase(a, m, real, ip, nw, w);
    // Makes up the 0.998554 that the 64-tap Kaiser window leaves on a single centred tap.
    static const double kCorrectionGain = std::pow(10.0, 0.00063);
    for (int i = 0; i < m; ++i) a[i] *= kCorrectionGain;
    if (!allFinite(a, m)) return false;
    convolver.setKernel(a);
    return true;
}

void KernelDesigner::halfSpectrumToKernel(double* a, int n, const RealTransform& real,
                                          const int* ip, int nw, const double* w) {
    real.inverse(n, a, ip, nw, w);
    // The impulse response is centred on tap n/2.
    for (int i = 0; i < n / 2; ++i) std::swap(a[i], a[i + n / 2]);
    KaiserWindow::apply(a, n, kKaiserBeta);
}

// The folded real cepstrum on 2 count real points (M): log magnitude of the spectrum, its
// cepstrum folded onto the causal side, exponential of the spectrum of that. Every step runs on
// the half spectrum of real transforms; the spectra of real sequences are Hermitian, so the
// other half holds nothing new. The factors 2 and 4 / M make up those the real inverse leaves
// out (M / 2 instead of M) and the fold's doubling of the causal side.
void KernelDesigner::minimumPhase(double* a, int count, const RealTransform& real, const int* ip,
                                  int nw, const double* w) {
    const int r = 2 * count; // M real points
    std::fill(a + count, a + r, 0.0);
    real.forward(r, a, ip, nw, w);
    auto logMagnitude = [](double v) { return v > kMagnitudeFloor ? std::log(v) : kLogFloor; };
    a[0] = logMagnitude(std::fabs(a[0]));
    a[1] = logMagnitude(std::fabs(a[1]));
    CepstrumMath::logMagnitudes(a, count, kLogFloor);
    real.inverse(r, a, ip, nw, w); // half the cepstrum times M
    const double edge = 2.0 / r, inside = 4.0 / r;
    a[0] *= edge;
    a[count] *= edge;
    for (int i = 1; i < count; ++i) a[i] *= inside;
    std::fill(a + count + 1, a + r, 0.0);
    real.forward(r, a, ip, nw, w); // (Re Y, -Im Y): the minimum-phase log spectrum, conjugated
    a[0] = std::exp(a[0]);
    a[1] = std::exp(a[1]);
    CepstrumMath::expPhasors(a, count); // (Re, -Im) of e^Y: the layout the inverse reads
    real.inverse(r, a, ip, nw, w);
    for (int i = 0; i < count; ++i) a[i] *= edge;
}

void KernelDesigner::release() {
    // Swapped with empty vectors: assigning {} would keep the capacity.
    std::vector<double>().swap(spectrum_);
    std::vector<double>().swap(magnitude_);
    std::vector<double>().swap(phasor_);
    std::vector<float>().swap(binHz_);
    std::vector<float>().swap(binNegSq_);
    binsLength_ = 0;
    binsRateHz_ = 0.0f;
    real_.reset();
    noteWorkspaceBytes();
}

void KernelDesigner::noteWorkspaceBytes() {
    std::size_t bytes =
        (spectrum_.capacity() + magnitude_.capacity() + phasor_.capacity()) * sizeof(double) +
        (binHz_.capacity() + binNegSq_.capacity()) * sizeof(float);
    if (real_) bytes += static_cast<std::size_t>(real_->maxLength() / 4) * sizeof(double);
    workspaceBytes_.store(bytes, std::memory_order_relaxed);
}

std::size_t KernelDesigner::workspaceBytes() const {
    return workspaceBytes_.load(std::memory_order_relaxed);
}
