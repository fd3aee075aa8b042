// The AVX2 path of SplitRadixFFT: two consecutive complex values per register, compiled for
// AVX2 (dsp/WideTarget.h) and called only once the CPU has been seen to support it. No fused
// multiply-adds, so that it gives the plain path's bits.
#include "dsp/SplitRadixFFTPaths.h"
#include "dsp/WideTarget.h"

SOLVANTA_WIDE_BEGIN("avx2")

#include "dsp/SplitRadixFFTKernels.h"

namespace SplitRadixFFT {
namespace {

struct V2 {
    using R = __m256d;
    static constexpr int kPoints = 2;
    static constexpr bool kLeaves = true;
    static R load(const double* a, int k) { return _mm256_loadu_pd(a + 2 * k); }
    static void store(double* a, int k, R v) { _mm256_storeu_pd(a + 2 * k, v); }
    static R add(R x, R y) { return _mm256_add_pd(x, y); }
    static R sub(R x, R y) { return _mm256_sub_pd(x, y); }
    static R mul(R x, R y) { return _mm256_mul_pd(x, y); }
    static R splat(double v) { return _mm256_set1_pd(v); }
    static R swap(R x) { return _mm256_permute_pd(x, 0x5); }
    static R negRe(R x) { return _mm256_xor_pd(x, _mm256_set_pd(0.0, -0.0, 0.0, -0.0)); }
    static R negIm(R x) { return _mm256_xor_pd(x, _mm256_set_pd(-0.0, 0.0, -0.0, 0.0)); }
    static R neg(R x) { return _mm256_xor_pd(x, _mm256_set1_pd(-0.0)); }
    static R dupRe(R x) { return _mm256_movedup_pd(x); }
    static R dupIm(R x) { return _mm256_permute_pd(x, 0xF); }
    // addsub rounds x.re wr - x.im wi and x.im wr + x.re wi exactly as V1 does.
    static R cmulDup(R x, R wr, R wi) { return _mm256_addsub_pd(mul(x, wr), mul(swap(x), wi)); }
    static R plusI(R x, R y) { return _mm256_addsub_pd(x, swap(y)); }
    static R minusI(R x, R y) { return add(x, negIm(swap(y))); }
    // Entries q and q + 1 of a sub-table, and in the reverse order (q + 1, q).
    static R tw1(const double* t, int q) {
        return _mm256_permute2f128_pd(_mm256_loadu_pd(t + 4 * q), _mm256_loadu_pd(t + 4 * q + 4),
                                      0x20);
    }
    static R tw3(const double* t, int q) {
        return negIm(_mm256_permute2f128_pd(_mm256_loadu_pd(t + 4 * q),
                                            _mm256_loadu_pd(t + 4 * q + 4), 0x31));
    }
    static R tw1Rev(const double* t, int q) {
        return _mm256_permute2f128_pd(_mm256_loadu_pd(t + 4 * q), _mm256_loadu_pd(t + 4 * q + 4),
                                      0x02);
    }
    static R tw3Rev(const double* t, int q) {
        return negIm(_mm256_permute2f128_pd(_mm256_loadu_pd(t + 4 * q),
                                            _mm256_loadu_pd(t + 4 * q + 4), 0x13));
    }
    // Two loads of entries q and q + 1, their cosines and sines gathered (lo: c1, c1', c3, c3';
    // hi: s1, s1', -s3, -s3'), then each spread over its point.
    template <int Off, bool Rev> static auto twDup(const double* t, int q) {
        const R e0 = _mm256_loadu_pd(t + 4 * q), e1 = _mm256_loadu_pd(t + 4 * q + 4);
        const R lo = _mm256_unpacklo_pd(e0, e1), hi = _mm256_unpackhi_pd(e0, e1);
        constexpr int kImm = Off == 0 ? (Rev ? 0x05 : 0x50) : (Rev ? 0xAF : 0xFA);
        return Tw<V2>{_mm256_permute4x64_pd(lo, kImm), _mm256_permute4x64_pd(hi, kImm)};
    }
    static R pack(__m128d lo, __m128d hi) {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
    }
    static R reverse(R x) { return _mm256_permute2f128_pd(x, x, 0x01); }
    // Both points of the register made of its first or its second point.
    static R dupLo(R x) { return _mm256_permute2f128_pd(x, x, 0x00); }
    static R dupHi(R x) { return _mm256_permute2f128_pd(x, x, 0x11); }
    static R negSecond(R x) { return _mm256_xor_pd(x, _mm256_set_pd(-0.0, -0.0, 0.0, 0.0)); }
    // Second point of y, first point of x (for butterflies whose first point has twiddle 1).
    static R firstFrom(R x, R y) { return _mm256_blend_pd(y, x, 0x3); }

    static void leaf8(double* a, const double* wEnd);
    static void leaf8Odd(double* a, const double* wEnd);
    static void leaf16(double* a, const double* wEnd);
    static void leaf16Odd(double* a, const double* wEnd);
    static void plainStage(int s, double* a, const double* t);
    static void oddStage(int s, double* a, const double* t);
    // A whole block of 32, 64 or 128 points (its stages and leaves) in one function.
    static void block(double* a, int s, bool odd, const double* wEnd);
    template <bool Conj> static void bitReverse(int m, double* a, const int* ip);
};

// The radix-2 leaves over the two points of a register: (a0 + a1, a0 - a1) and
// (a0 + i a1, a0 - i a1).
inline __m256d pair2(__m256d x) {
    return V2::add(V2::dupLo(x), V2::negSecond(V2::dupHi(x)));
}
inline __m256d pair2Odd(__m256d x) {
    const __m256d h = V2::swap(V2::dupHi(x));
    return V2::add(V2::dupLo(x), _mm256_xor_pd(h, _mm256_set_pd(-0.0, 0.0, 0.0, -0.0)));
}

// The plain 4-point kernel over points 0..3 (two registers).
inline void leaf4V2(double* a) {
    const __m256d x = V2::load(a, 0), y = V2::load(a, 2);
    const __m256d s = V2::add(x, y), d = V2::sub(x, y); // (x0, x2), (x1, x3)
    V2::store(a, 0, pair2(s));
    V2::store(a, 2, pair2Odd(d));
}

// The odd 4-point kernel: see oddPointUnit.
inline void leaf4OddV2(double* a, double c4) {
    const __m256d x = V2::load(a, 0), y = V2::load(a, 2);
    const __m256d p = V2::plusI(x, y), m = V2::minusI(x, y); // (x0, x2), (x1, x3)
    const __m256d x2 = V2::dupHi(p), x3 = V2::dupHi(m);
    const __m256d y2 = V2::mul(V2::splat(c4), V2::add(V2::dupRe(x2), V2::negRe(V2::dupIm(x2))));
    const __m256d y3 =
        V2::mul(_mm256_set_pd(c4, -c4, c4, -c4), V2::add(V2::dupRe(x3), V2::negIm(V2::dupIm(x3))));
    V2::store(a, 0, V2::add(V2::dupLo(p), V2::negSecond(y2)));
    V2::store(a, 2, V2::add(V2::dupLo(m), V2::negSecond(y3)));
}

// Plain butterfly of points 0 and 1 with quarter q, point 0 with twiddle 1 (no multiply, as in
// plainPointUnit) and point 1 with w1, w3.
inline void plainPairUnit(double* a, int q, __m128d w1, __m128d w3) {
    const __m256d a0 = V2::load(a, 0), a1 = V2::load(a, q);
    const __m256d a2 = V2::load(a, 2 * q), a3 = V2::load(a, 3 * q);
    const __m256d x0 = V2::add(a0, a2), x1 = V2::sub(a0, a2), x2 = V2::add(a1, a3);
    const __m256d x3 = V2::sub(a1, a3);
    V2::store(a, 0, V2::add(x0, x2));
    V2::store(a, q, V2::sub(x0, x2));
    const __m256d u = V2::plusI(x1, x3), v = V2::minusI(x1, x3);
    V2::store(a, 2 * q, V2::firstFrom(u, cmul<V2>(dup<V2>(V2::pack(w1, w1)), u)));
    V2::store(a, 3 * q, V2::firstFrom(v, cmul<V2>(dup<V2>(V2::pack(w3, w3)), v)));
}

// Odd butterfly of points 0 and 1 with quarter q: point 0 as in oddPointUnit, point 1 with the
// twiddles k1, d1, k3, d3 (see oddPoint). Both are computed over the pair and point 0 taken
// from the unit form, so each value sees the plain path's operations.
inline void oddPairUnit(double* a, int q, double c4, __m128d k1, __m128d d1, __m128d k3,
                        __m128d d3) {
    using R = __m256d;
    const R a0 = V2::load(a, 0), a1 = V2::load(a, q);
    const R a2 = V2::load(a, 2 * q), a3 = V2::load(a, 3 * q);
    const R x0 = V2::plusI(a0, a2), x1 = V2::minusI(a0, a2);
    const R x2 = V2::plusI(a1, a3), x3 = V2::minusI(a1, a3);
    const R u2 = V2::mul(V2::splat(c4), V2::add(V2::dupRe(x2), V2::negRe(V2::dupIm(x2))));
    const R u3 =
        V2::mul(_mm256_set_pd(c4, -c4, c4, -c4), V2::add(V2::dupRe(x3), V2::negIm(V2::dupIm(x3))));
    R y0 = cmul<V2>(dup<V2>(V2::pack(k1, k1)), x0), y2 = cmul<V2>(dup<V2>(V2::pack(d1, d1)), x2);
    V2::store(a, 0, V2::firstFrom(V2::add(x0, u2), V2::add(y0, y2)));
    V2::store(a, q, V2::firstFrom(V2::sub(x0, u2), V2::sub(y0, y2)));
    y0 = cmul<V2>(dup<V2>(V2::pack(k3, k3)), x1);
    y2 = cmul<V2>(dup<V2>(V2::pack(d3, d3)), x3);
    V2::store(a, 2 * q, V2::firstFrom(V2::add(x1, u3), V2::add(y0, y2)));
    V2::store(a, 3 * q, V2::firstFrom(V2::sub(x1, u3), V2::sub(y0, y2)));
}

// The plain path's middle stages, every point in a pair: (0, 1) with point 0 unmultiplied,
// (e, e + 1) with point e's fixed twiddle, and the mirrored half from the stored entries read
// in reverse.
[[gnu::always_inline]] inline void plainStageV2(int s, double* a, const double* t) {
    const int q = s / 4, e = s / 8;
    const double c4 = t[1];
    plainPairUnit(a, q, V1::tw1(t, 1), V1::tw3(t, 1));
    for (int p = 2; p < e; p += 2)
        plainPoint<false, V2>(a, p, q, stored<V2, false, false>(t, p),
                              stored<V2, true, false>(t, p));
    const __m128d m1 = V1::tw1(t, e - 1), m3 = V1::tw3(t, e - 1);
    plainPoint<false, V2>(a, e, q, dup<V2>(V2::pack(V1::cx(c4, c4), V1::swap(m1))),
                          dup<V2>(V2::pack(V1::cx(-c4, c4), V1::neg(V1::swap(m3)))));
    for (int p = e + 2; p < q; p += 2)
        plainPoint<false, V2>(a, p, q, mirror1(stored<V2, false, true>(t, q - p - 1)),
                              mirror3(stored<V2, true, true>(t, q - p - 1)));
}

[[gnu::always_inline]] inline void oddStageV2(int s, double* a, const double* t) {
    const int q = s / 4;
    const __m128d k1 = V1::tw1(t, 1), k3 = V1::tw3(t, 1);
    const __m128d r1 = V1::tw1(t, q - 1), r3 = V1::tw3(t, q - 1);
    oddPairUnit(a, q, t[1], k1, V1::swap(r1), k3, V1::neg(V1::swap(r3)));
    for (int p = 2; p < q; p += 2) {
        const int r = q - p - 1;
        oddPoint<V2>(a, p, q, stored<V2, false, false>(t, p),
                     mirror1(stored<V2, false, true>(t, r)), stored<V2, true, false>(t, p),
                     mirror3(stored<V2, true, true>(t, r)));
    }
}

// Natural order from bit-reversed order for m >= 32 points. With H = m/2, the four points
// 2b, 2b + 1, 2b + H, 2b + H + 1 go to 2r, 2r + H, 2r + 1, 2r + H + 1 for r the reverse of b in
// the m/4 inner indices: the two registers of a group trade halves (a 2x2 transpose) on the
// way. The groups are enumerated as the plain path enumerates points (see bitReverse there),
// with the table of half the size.
// [x[0..1], y[0..1]]: the first point of each of two registers' worth of memory.
inline __m256d gather2(const double* x, const double* y) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(x)), _mm_loadu_pd(y), 1);
}

template <bool Conj> inline void putGroup(double* y, int m, __m256d lo, __m256d hi) {
    _mm256_storeu_pd(y, Conj ? V2::negIm(lo) : lo);
    _mm256_storeu_pd(y + m, Conj ? V2::negIm(hi) : hi);
}

template <bool Conj> inline void swapGroups(double* x, double* y, int m) {
    const __m256d toY = gather2(x, x + m), toYm = gather2(x + 2, x + m + 2);
    const __m256d toX = gather2(y, y + m), toXm = gather2(y + 2, y + m + 2);
    putGroup<Conj>(y, m, toY, toYm);
    putGroup<Conj>(x, m, toX, toXm);
}

template <bool Conj> inline void transposeGroup(double* x, int m) {
    const __m256d lo = gather2(x, x + m), hi = gather2(x + 2, x + m + 2);
    putGroup<Conj>(x, m, lo, hi);
}

template <bool Conj, int MidBits> void reverseGroups(int m, double* a, const int* ip, int t) {
    static constexpr int kReverse4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    constexpr int midCount = 1 << MidBits;
    const int tab = 1 << t, hiShift = t + MidBits;
    int off[midCount], offRev[midCount];
    for (int v = 0; v < midCount; ++v) {
        off[v] = 4 * (v << t);
        offRev[v] = 4 * ((kReverse4[v] >> (4 - MidBits)) << t);
    }
    // ip[tab + k] = 8 tab reverse_t(k); a single entry (t = 0) has no table and reverses to 0.
    const int* rev = ip + tab;
    auto hi = [&](int k) { return tab == 1 ? 0 : (rev[k] >> (t + 3)) << hiShift; };
    for (int k = 0; k < tab; ++k) {
        const int hiK = hi(k);
        for (int j = 0; j < k; ++j) {
            double* x = a + 4 * (hiK | j);
            double* y = a + 4 * (hi(j) | k);
            for (int mid = 0; mid < midCount; ++mid)
                swapGroups<Conj>(x + off[mid], y + offRev[mid], m);
        }
        double* x = a + 4 * (hiK | k);
        for (int mid = 0; mid < midCount; ++mid) {
            if (off[mid] < offRev[mid])
                swapGroups<Conj>(x + off[mid], x + offRev[mid], m);
            else if (off[mid] == offRev[mid])
                transposeGroup<Conj>(x + off[mid], m);
        }
    }
}

template <bool Conj> void V2::bitReverse(int m, double* a, const int* ip) {
    int tab = 1;
    for (int l = m / 8; l > 8; l >>= 2) tab <<= 1;
    const int t = log2Of(tab), midBits = log2Of(m / 4) - 2 * t;
    if (midBits == 3)
        reverseGroups<Conj, 3>(m, a, ip, t);
    else
        reverseGroups<Conj, 4>(m, a, ip, t);
}

[[gnu::always_inline]] inline void leaf8V2(double* a, const double* wEnd) {
    const double c4 = wEnd[-3];
    plainPairUnit(a, 2, V1::cx(c4, c4), V1::cx(-c4, c4));
    V2::store(a, 0, pair2(V2::load(a, 0)));
    V2::store(a, 2, pair2Odd(V2::load(a, 2)));
    V2::store(a, 4, pair2(V2::load(a, 4)));
    V2::store(a, 6, pair2(V2::load(a, 6)));
}

[[gnu::always_inline]] inline void leaf8OddV2(double* a, const double* wEnd) {
    const double c4 = wEnd[-3], c8 = wEnd[-6], s8 = wEnd[-5];
    oddPairUnit(a, 2, c4, V1::cx(c8, s8), V1::cx(s8, c8), V1::cx(s8, c8), V1::cx(-c8, -s8));
    V2::store(a, 0, pair2(V2::load(a, 0)));
    V2::store(a, 2, pair2Odd(V2::load(a, 2)));
    V2::store(a, 4, pair2(V2::load(a, 4)));
    V2::store(a, 6, pair2Odd(V2::load(a, 6)));
}

[[gnu::always_inline]] inline void leaf16V2(double* a, const double* wEnd) {
    const double c4 = wEnd[-7], c8 = wEnd[-6], s8 = wEnd[-5];
    const __m128d w1 = V1::cx(c8, s8), w3 = V1::cx(s8, c8);
    plainPairUnit(a, 4, w1, w3);
    plainPoint<false, V2>(a, 2, 4, dup<V2>(V2::pack(V1::cx(c4, c4), V1::swap(w1))),
                          dup<V2>(V2::pack(V1::cx(-c4, c4), V1::neg(V1::swap(w3)))));
    leaf4V2(a);
    leaf4OddV2(a + 8, c4);
    leaf4V2(a + 16);
    leaf4V2(a + 24);
}

[[gnu::always_inline]] inline void leaf16OddV2(double* a, const double* wEnd) {
    const double c4 = wEnd[-7];
    oddStageV2(16, a, wEnd - 32);
    leaf4V2(a);
    leaf4OddV2(a + 8, c4);
    leaf4V2(a + 16);
    leaf4OddV2(a + 24, c4);
}

void V2::leaf8(double* a, const double* wEnd) {
    leaf8V2(a, wEnd);
}
void V2::leaf8Odd(double* a, const double* wEnd) {
    leaf8OddV2(a, wEnd);
}
void V2::leaf16(double* a, const double* wEnd) {
    leaf16V2(a, wEnd);
}
void V2::leaf16Odd(double* a, const double* wEnd) {
    leaf16OddV2(a, wEnd);
}
void V2::plainStage(int s, double* a, const double* t) {
    plainStageV2(s, a, t);
}
void V2::oddStage(int s, double* a, const double* t) {
    oddStageV2(s, a, t);
}

// The stage and the four quarters of finishBlock, with every size known to the compiler.
template <int S> inline void blockOf(double* a, bool odd, const double* wEnd) {
    constexpr int q2 = S / 2; // a quarter, in doubles
    auto leaf = [wEnd](double* b, bool oddLeaf) {
        if constexpr (S == 32)
            oddLeaf ? leaf8OddV2(b, wEnd) : leaf8V2(b, wEnd);
        else if constexpr (S == 64)
            oddLeaf ? leaf16OddV2(b, wEnd) : leaf16V2(b, wEnd);
        else
            blockOf<S / 4>(b, oddLeaf, wEnd);
    };
    if (odd)
        oddStageV2(S, a, wEnd - 2 * S);
    else
        plainStageV2(S, a, wEnd - S);
    leaf(a, false);
    leaf(a + q2, true);
    leaf(a + 2 * q2, false);
    leaf(a + 3 * q2, odd);
}

void V2::block(double* a, int s, bool odd, const double* wEnd) {
    if (s == 32)
        blockOf<32>(a, odd, wEnd);
    else if (s == 64)
        blockOf<64>(a, odd, wEnd);
    else
        blockOf<128>(a, odd, wEnd);
}

// The real step two pairs at a time when the cosines are read one by one (ks = 1, the only
// table the real transform builds); other tables take the one-pair loop.
template <bool Post> void realStep(int n, double* a, int nc, const double* c) {
    const int m = n / 2;
    if (2 * nc != m) {
        realStepPlain<Post>(n, a, nc, c);
        return;
    }
    const __m256d half = V2::splat(0.5);
    int j = 2;
    for (; j + 2 < m; j += 4) {
        const int kk = j / 2; // cosine index of pair j; kk + 1 is that of j + 2
        const __m256d wr = V2::sub(
            half,
            _mm256_permute4x64_pd(_mm256_castpd128_pd256(_mm_loadu_pd(c + nc - kk - 1)), 0x05));
        __m256d wi = _mm256_permute4x64_pd(_mm256_castpd128_pd256(_mm_loadu_pd(c + kk)), 0x50);
        if (!Post) wi = V2::neg(wi);
        const __m256d J = V2::load(a + j, 0), Kr = V2::load(a + n - j - 2, 0);
        const __m256d x = V2::add(J, V2::negRe(V2::reverse(Kr)));
        const __m256d y = V2::cmulDup(x, wr, wi);
        V2::store(a + j, 0, V2::sub(J, y));
        V2::store(a + n - j - 2, 0, V2::add(Kr, V2::negIm(V2::reverse(y))));
    }
    for (; j < m; j += 2) {
        const int kk = j / 2;
        realStepOne<Post>(a, j, n, 0.5 - c[nc - kk], c[kk]);
    }
}

void forwardAvx2(int n, double* a, const int* ip, int nw, const double* w) {
    transform<true, V2>(n, a, ip, nw, w);
}

void inverseAvx2(int n, double* a, const int* ip, int nw, const double* w) {
    transform<false, V2>(n, a, ip, nw, w);
}

void realPostAvx2(int n, double* a, int nc, const double* c) {
    realStep<true>(n, a, nc, c);
}

void realPreAvx2(int n, double* a, int nc, const double* c) {
    realStep<false>(n, a, nc, c);
}

} // namespace

namespace detail {
extern const Path kAvx2Path = {forwardAvx2, inverseAvx2, realPostAvx2, realPreAvx2};
} // namespace detail
} // namespace SplitRadixFFT

SOLVANTA_WIDE_END
