#include "dsp/ConvolverGroup.h"

#include "dsp/SplitRadixFFT.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

int log2Of(int n) {
    int b = 0;
    while ((1 << b) < n) ++b;
    return b;
}

// One radix-2 decimation-in-frequency stage over blocks of md points, butterflies
// [first, first + count) of a, counted over the whole array: u, v -> u + v, (u - v) W^n.
void difButterflies(double* a, int md, int first, int count, const ConvolverTables& t) {
    const int half = md / 2, logHalf = log2Of(half), stride = t.twiddlePoints / md;
    for (int beta = first; beta < first + count; ++beta) {
        const int n = beta & (half - 1);
        const int i0 = 2 * (((beta >> logHalf) << (logHalf + 1)) | n), i1 = i0 + md;
        const double* w = t.twiddles + 2 * n * stride;
        const double ur = a[i0], ui = a[i0 + 1], vr = a[i1], vi = a[i1 + 1];
        const double dr = ur - vr, di = ui - vi;
        a[i0] = ur + vr;
        a[i0 + 1] = ui + vi;
        a[i1] = dr * w[0] - di * w[1];
        a[i1 + 1] = dr * w[1] + di * w[0];
    }
}

// Its inverse in the e^(+) direction, unscaled: u, v -> u + v conj(W^n), u - v conj(W^n).
void ditButterflies(double* a, int md, int first, int count, const ConvolverTables& t) {
    const int half = md / 2, logHalf = log2Of(half), stride = t.twiddlePoints / md;
    for (int beta = first; beta < first + count; ++beta) {
        const int n = beta & (half - 1);
        const int i0 = 2 * (((beta >> logHalf) << (logHalf + 1)) | n), i1 = i0 + md;
        const double* w = t.twiddles + 2 * n * stride;
        const double vr = a[i1] * w[0] + a[i1 + 1] * w[1];
        const double vi = a[i1 + 1] * w[0] - a[i1] * w[1];
        const double ur = a[i0], ui = a[i0 + 1];
        a[i0] = ur + vr;
        a[i0 + 1] = ui + vi;
        a[i1] = ur - vr;
        a[i1 + 1] = ui - vi;
    }
}

// Two radix-2 decimation-in-frequency stages in one pass (blocks of md points, then of md/2),
// the same operations in the same order as two passes of difButterflies; radix-4 butterflies
// [first, first + count) of M/4.
void difButterflies4(double* a, int md, int first, int count, const ConvolverTables& t) {
    const int q = md / 4, logQ = log2Of(q), stride = t.twiddlePoints / md;
    for (int beta = first; beta < first + count; ++beta) {
        const int n = beta & (q - 1);
        double* x0 = a + 2 * (((beta >> logQ) << (logQ + 2)) | n);
        double* x1 = x0 + 2 * q;
        double* x2 = x1 + 2 * q;
        double* x3 = x2 + 2 * q;
        const double* wa = t.twiddles + 2 * n * stride;       // W_md^n
        const double* wb = t.twiddles + 2 * (n + q) * stride; // W_md^(n + md/4)
        const double* wc = t.twiddles + 4 * n * stride;       // W_(md/2)^n
        const double t0r = x0[0] + x2[0], t0i = x0[1] + x2[1];
        const double d0r = x0[0] - x2[0], d0i = x0[1] - x2[1];
        const double t2r = d0r * wa[0] - d0i * wa[1], t2i = d0r * wa[1] + d0i * wa[0];
        const double t1r = x1[0] + x3[0], t1i = x1[1] + x3[1];
        const double d1r = x1[0] - x3[0], d1i = x1[1] - x3[1];
        const double t3r = d1r * wb[0] - d1i * wb[1], t3i = d1r * wb[1] + d1i * wb[0];
        x0[0] = t0r + t1r;
        x0[1] = t0i + t1i;
        const double e0r = t0r - t1r, e0i = t0i - t1i;
        x1[0] = e0r * wc[0] - e0i * wc[1];
        x1[1] = e0r * wc[1] + e0i * wc[0];
        x2[0] = t2r + t3r;
        x2[1] = t2i + t3i;
        const double e1r = t2r - t3r, e1i = t2i - t3i;
        x3[0] = e1r * wc[0] - e1i * wc[1];
        x3[1] = e1r * wc[1] + e1i * wc[0];
    }
}

// Its inverse: the stage of md/2-point blocks, then the one of md-point blocks.
void ditButterflies4(double* a, int md, int first, int count, const ConvolverTables& t) {
    const int q = md / 4, logQ = log2Of(q), stride = t.twiddlePoints / md;
    for (int beta = first; beta < first + count; ++beta) {
        const int n = beta & (q - 1);
        double* x0 = a + 2 * (((beta >> logQ) << (logQ + 2)) | n);
        double* x1 = x0 + 2 * q;
        double* x2 = x1 + 2 * q;
        double* x3 = x2 + 2 * q;
        const double* wa = t.twiddles + 2 * n * stride;
        const double* wb = t.twiddles + 2 * (n + q) * stride;
        const double* wc = t.twiddles + 4 * n * stride;
        const double v1r = x1[0] * wc[0] + x1[1] * wc[1], v1i = x1[1] * wc[0] - x1[0] * wc[1];
        const double t0r = x0[0] + v1r, t0i = x0[1] + v1i;
        const double t1r = x0[0] - v1r, t1i = x0[1] - v1i;
        const double v3r = x3[0] * wc[0] + x3[1] * wc[1], v3i = x3[1] * wc[0] - x3[0] * wc[1];
        const double t2r = x2[0] + v3r, t2i = x2[1] + v3i;
        const double t3r = x2[0] - v3r, t3i = x2[1] - v3i;
        const double u2r = t2r * wa[0] + t2i * wa[1], u2i = t2i * wa[0] - t2r * wa[1];
        const double u3r = t3r * wb[0] + t3i * wb[1], u3i = t3i * wb[0] - t3r * wb[1];
        x0[0] = t0r + u2r;
        x0[1] = t0i + u2i;
        x2[0] = t0r - u2r;
        x2[1] = t0i - u2i;
        x1[0] = t1r + u3r;
        x1[1] = t1i + u3i;
        x3[0] = t1r - u3r;
        x3[1] = t1i - u3i;
    }
}

// prev[k] = x[k] H0[k] + prev[k] H1[k] over `count` bins; Mirror reads the kernels' stored
// bins backwards and conjugated (the bins of the mirrored residue). Each complex product is
// (xr ar - xi ai, xr ai + xi ar), the sum of the two products added last: with SSE2 (every
// x86-64 CPU) one complex value per register, the same operations in the same order.
template <bool Mirror>
void multiplyAdd(const double* x, double* prev, const double* h0, const double* h1, int count) {
#if defined(__SSE2__)
    const __m128d flip = _mm_set_pd(0.0, -0.0); // negates the real lane
    for (int k = 0; k < count; ++k) {
        const int kk = Mirror ? -2 * k : 2 * k;
        __m128d a = _mm_loadu_pd(h0 + kk), b = _mm_loadu_pd(h1 + kk);
        if (Mirror) { // conjugate: (ar, -ai)
            a = _mm_xor_pd(a, _mm_set_pd(-0.0, 0.0));
            b = _mm_xor_pd(b, _mm_set_pd(-0.0, 0.0));
        }
        const __m128d xv = _mm_loadu_pd(x + 2 * k), pv = _mm_loadu_pd(prev + 2 * k);
        const __m128d aSwap = _mm_shuffle_pd(a, a, 1), bSwap = _mm_shuffle_pd(b, b, 1);
        // (xr ar, xr ai) + (-(xi ai), xi ar)
        const __m128d xa = _mm_add_pd(_mm_mul_pd(_mm_unpacklo_pd(xv, xv), a),
                                      _mm_xor_pd(_mm_mul_pd(_mm_unpackhi_pd(xv, xv), aSwap), flip));
        const __m128d pb = _mm_add_pd(_mm_mul_pd(_mm_unpacklo_pd(pv, pv), b),
                                      _mm_xor_pd(_mm_mul_pd(_mm_unpackhi_pd(pv, pv), bSwap), flip));
        _mm_storeu_pd(prev + 2 * k, _mm_add_pd(xa, pb));
    }
#else
    for (int k = 0; k < count; ++k) {
        const int kk = Mirror ? -2 * k : 2 * k;
        const double ar = h0[kk], ai = Mirror ? -h0[kk + 1] : h0[kk + 1];
        const double br = h1[kk], bi = Mirror ? -h1[kk + 1] : h1[kk + 1];
        const double xr = x[2 * k], xi = x[2 * k + 1], pr = prev[2 * k], pi = prev[2 * k + 1];
        prev[2 * k] = (xr * ar - xi * ai) + (pr * br - pi * bi);
        prev[2 * k + 1] = (xr * ai + xi * ar) + (pr * bi + pi * br);
    }
#endif
}

} // namespace

ConvolverGroup::ConvolverGroup(int size) : size_(size), points_(2 * size), log2Size_(log2Of(size)) {
    while ((points_ >> split_) > kUnitPoints) ++split_;
    // Stages go two to a pass: rather than a last pass of one stage, make the sub-transforms
    // twice as long (up to kLargestUnitPoints).
    if (split_ >= 2 && split_ % 2 == 0 && (points_ >> (split_ - 1)) <= kLargestUnitPoints) --split_;
    chunk_ = points_ >> split_;
    chunks_ = 1 << split_;
    batch_ = std::min(kBatch, size_);
    partitionDoubles_ = 2 * static_cast<size_t>(chunks_ / 2 + 1) * static_cast<size_t>(chunk_);
    const auto s = static_cast<size_t>(size_);
    state_.assign(8 * s, 0.0);
    spectra_[0] = state_.data();
    spectra_[1] = spectra_[0] + 4 * s;
    plan();
}

// Forward units spread by cost over the first part of the window, the product's chunks close
// together after them (so that a kernel change waits for few samples), the inverse units over
// the rest; every unit runs before the window's last sample.
void ConvolverGroup::plan() {
    std::vector<Unit> fwd, inv, prod;
    const int loads = size_ / batch_, stageUnits = points_ / 2 / kBatch;
    const int stage4Units = points_ / 4 / kBatch;
    const int fftCost = chunk_ / 2 * log2Of(chunk_);
    auto add = [](std::vector<Unit>& v, Kind k, int stage, int cost, int index) {
        v.push_back({k, static_cast<uint8_t>(stage), static_cast<uint16_t>(cost), index, 0});
    };
    for (int i = 0; i < loads; ++i) add(fwd, Kind::kLoad, 1, batch_, i);
    // Stages 2 .. r, two at a time where they pair up.
    for (int d = 2; d <= split_; d += 2) {
        if (d < split_) {
            for (int i = 0; i < stage4Units; ++i) add(fwd, Kind::kDif4, d, 4 * kBatch, i);
        } else {
            for (int i = 0; i < stageUnits; ++i) add(fwd, Kind::kDif, d, 2 * kBatch, i);
        }
    }
    for (int c = 0; c < chunks_; ++c) add(fwd, Kind::kFft, 0, fftCost, c);
    for (int c = 0; c < chunks_; ++c) add(prod, Kind::kProduct, 0, 2 * chunk_, c);
    for (int c = 0; c < chunks_; ++c) add(inv, Kind::kIfft, 0, fftCost, c);
    // The same passes backwards, from the last one the forward made.
    for (int d = split_ >= 2 ? 2 + 2 * ((split_ - 2) / 2) : 0; d >= 2; d -= 2) {
        if (d < split_) {
            for (int i = 0; i < stage4Units; ++i) add(inv, Kind::kDit4, d, 4 * kBatch, i);
        } else {
            for (int i = 0; i < stageUnits; ++i) add(inv, Kind::kDit, d, 2 * kBatch, i);
        }
    }
    for (int i = 0; i < loads; ++i) add(inv, Kind::kOverlapAdd, 1, 2 * batch_, i);

    // 64-bit sums: cost times length passes 2^31 for the largest partitions, and long is 32 bits
    // on Windows.
    auto total = [](const std::vector<Unit>& v) {
        int64_t s = 0;
        for (const Unit& u : v) s += u.cost;
        return s;
    };
    productSpan_ = (chunks_ - 1) * kProductSpacing;
    const int64_t forwardCost = total(fwd), inverseCost = total(inv);
    const int free = size_ - productSpan_ - 1; // samples for the transforms
    const int forwardLength =
        std::max(1, static_cast<int>(free * forwardCost / (forwardCost + inverseCost)));
    const int inverseStart = forwardLength + productSpan_ + 1;
    const int inverseLength = size_ - inverseStart;
    auto spread = [](std::vector<Unit>& v, int start, int length, int64_t cost) {
        int64_t before = 0;
        for (Unit& u : v) {
            u.offset = start + static_cast<int>(before * length / cost);
            before += u.cost;
        }
    };
    spread(fwd, 0, forwardLength, forwardCost);
    for (int c = 0; c < chunks_; ++c)
        prod[static_cast<size_t>(c)].offset = forwardLength + c * kProductSpacing;
    spread(inv, inverseStart, inverseLength, inverseCost);
    units_ = fwd;
    units_.insert(units_.end(), prod.begin(), prod.end());
    units_.insert(units_.end(), inv.begin(), inv.end());
    units_.push_back({Kind::kLoad, 0, 0, 0, size_}); // the sentinel
}

int ConvolverGroup::residue(int chunk) const {
    int q = 0;
    for (int b = 0; b < split_; ++b) q |= ((chunk >> b) & 1) << (split_ - 1 - b);
    return q;
}

size_t ConvolverGroup::reset() {
    std::fill(state_.begin(), state_.end(), 0.0);
    next_ = 0;
    return state_.size();
}

void ConvolverGroup::runDue(uint32_t p, int32_t offset, const ConvolverTables& t,
                            const double* kernel, uint64_t& work) {
    const uint32_t blockEnd = p - static_cast<uint32_t>(offset), parity = (p >> log2Size_) & 1u;
    for (; units_[next_].offset <= offset; ++next_) {
        const Unit& u = units_[next_];
        if (u.kind == Kind::kProduct && u.index == 0) productKernel_ = kernel;
        run(u, blockEnd, parity, t);
        work += u.cost;
    }
}

void ConvolverGroup::run(const Unit& u, uint32_t blockEnd, uint32_t parity,
                         const ConvolverTables& t) {
    double* x = spectra_[parity];         // this block's spectrum
    double* prev = spectra_[parity ^ 1u]; // the previous block's, then the product
    const int m = chunk_;
    switch (u.kind) {
    case Kind::kLoad:
        load(u.index, blockEnd - static_cast<uint32_t>(size_), x, t);
        break;
    case Kind::kDif:
        difButterflies(x, points_ >> (u.stage - 1), u.index * kBatch, kBatch, t);
        break;
    case Kind::kDif4:
        difButterflies4(x, points_ >> (u.stage - 1), u.index * kBatch, kBatch, t);
        break;
    case Kind::kFft:
        SplitRadixFFT::forward(2 * m, x + 2 * m * u.index, t.ip, t.nw, t.w);
        break;
    case Kind::kProduct:
        product(u.index, x, prev);
        break;
    case Kind::kIfft:
        SplitRadixFFT::inverse(2 * m, prev + 2 * m * u.index, t.ip, t.nw, t.w);
        break;
    case Kind::kDit:
        ditButterflies(prev, points_ >> (u.stage - 1), u.index * kBatch, kBatch, t);
        break;
    case Kind::kDit4:
        ditButterflies4(prev, points_ >> (u.stage - 1), u.index * kBatch, kBatch, t);
        break;
    case Kind::kOverlapAdd:
        overlapAdd(u.index, blockEnd, prev, t);
        break;
    }
}

// The block's samples (from the ring) and, for a split transform, the first stage: the upper
// half of the padded block is zero, so the stage copies x and writes x W^n below it. A batch
// starts at a multiple of its length, so it never wraps around the ring.
void ConvolverGroup::load(int index, uint32_t blockStart, double* x,
                          const ConvolverTables& t) const {
    const int first = index * batch_;
    const double* in = t.ring + 2 * ((blockStart + static_cast<uint32_t>(first)) & t.ringMask);
    double* upper = x + 2 * first;
    double* lower = upper + 2 * size_;
    std::copy(in, in + 2 * batch_, upper);
    if (!isSplit()) {
        std::fill(lower, lower + 2 * batch_, 0.0);
        return;
    }
    const int stride = t.twiddlePoints / points_;
    const double* w = t.twiddles + 2 * first * stride;
    for (int i = 0; i < batch_; ++i, w += 2 * stride) {
        const double xr = in[2 * i], xi = in[2 * i + 1];
        lower[2 * i] = xr * w[0] - xi * w[1];
        lower[2 * i + 1] = xr * w[1] + xi * w[0];
    }
}

void ConvolverGroup::product(int chunk, const double* x, double* prev) const {
    const int m = chunk_, q = residue(chunk);
    const size_t at = 2 * static_cast<size_t>(chunk) * static_cast<size_t>(m);
    const double* h0 = productKernel_;
    const double* h1 = productKernel_ + partitionDoubles_;
    if (q <= chunks_ / 2) {
        const size_t k = 2 * static_cast<size_t>(q) * static_cast<size_t>(m);
        multiplyAdd<false>(x + at, prev + at, h0 + k, h1 + k, m);
    } else {
        // Bin 2^r k + q of a real sequence's spectrum is the conjugate of bin
        // 2^r (m - 1 - k) + (2^r - q).
        const size_t k = 2 * (static_cast<size_t>(chunks_ - q) * static_cast<size_t>(m) +
                              static_cast<size_t>(m - 1));
        multiplyAdd<true>(x + at, prev + at, h0 + k, h1 + k, m);
    }
}

// The inverse's last stage (for a split transform) fused with the overlap-add: outputs n and
// n + s of the block come from the same butterfly and are played at T + s + n and T + 2s + n.
// A batch starts at a multiple of its length, so it never wraps around the sums.
void ConvolverGroup::overlapAdd(int index, uint32_t blockEnd, const double* y,
                                const ConvolverTables& t) const {
    const int first = index * batch_;
    const auto s = static_cast<uint32_t>(size_);
    const uint32_t at = blockEnd + s + static_cast<uint32_t>(first);
    double* now = t.sums + 2 * (at & t.sumsMask);
    double* later = t.sums + 2 * ((at + s) & t.sumsMask);
    const double* upper = y + 2 * first;
    const double* lower = upper + 2 * size_;
    if (!isSplit()) {
        for (int i = 0; i < 2 * batch_; ++i) {
            now[i] += upper[i];
            later[i] += lower[i];
        }
        return;
    }
    const int stride = t.twiddlePoints / points_;
    const double* w = t.twiddles + 2 * first * stride;
    for (int i = 0; i < batch_; ++i, w += 2 * stride) {
        const double hr = lower[2 * i], hi = lower[2 * i + 1];
        const double vr = hr * w[0] + hi * w[1], vi = hi * w[0] - hr * w[1];
        now[2 * i] += upper[2 * i] + vr;
        now[2 * i + 1] += upper[2 * i + 1] + vi;
        later[2 * i] += upper[2 * i] - vr;
        later[2 * i + 1] += upper[2 * i + 1] - vi;
    }
}

void ConvolverGroup::buildKernel(const double* h, double* kernel, double* scratch,
                                 const ConvolverTables& t) const {
    const int s = size_, m = chunk_, half = chunks_ / 2;
    const double scale = 1.0 / points_; // a power of two: exact
    for (int part = 0; part < 2; ++part) {
        const double* g = h + (2 + part) * s;
        double* dst = kernel + static_cast<size_t>(part) * partitionDoubles_;
        if (!isSplit()) {
            std::fill(scratch, scratch + 2 * points_, 0.0);
            for (int n = 0; n < s; ++n) scratch[2 * n] = g[n];
            SplitRadixFFT::forward(2 * points_, scratch, t.ip, t.nw, t.w);
            for (int i = 0; i < 2 * points_; ++i) dst[i] = scratch[i] * scale;
            continue;
        }
        // Each half of the first stage's output is a sub-problem of s points on its own.
        const int stride = t.twiddlePoints / points_;
        for (int lowerHalf = 0; lowerHalf < 2; ++lowerHalf) {
            for (int n = 0; n < s; ++n) {
                const double* w = t.twiddles + 2 * n * stride;
                scratch[2 * n] = lowerHalf ? g[n] * w[0] : g[n];
                scratch[2 * n + 1] = lowerHalf ? g[n] * w[1] : 0.0;
            }
            // Stages in pairs where they can: the same operations, one pass over the data.
            for (int d = 2; d <= split_;) {
                if (d < split_) {
                    difButterflies4(scratch, points_ >> (d - 1), 0, s / 4, t);
                    d += 2;
                } else {
                    difButterflies(scratch, points_ >> (d - 1), 0, s / 2, t);
                    ++d;
                }
            }
            for (int c = 0; c < half; ++c) {
                double* sub = scratch + 2 * m * c;
                const int q = residue(lowerHalf * half + c);
                if (q > half) continue; // a mirrored residue: not stored
                SplitRadixFFT::forward(2 * m, sub, t.ip, t.nw, t.w);
                double* to = dst + 2 * static_cast<size_t>(q) * static_cast<size_t>(m);
                for (int i = 0; i < 2 * m; ++i) to[i] = sub[i] * scale;
            }
        }
    }
}
