#pragma once

// The split-radix transform of SplitRadixFFT.cpp written once over a vector type V that holds
// V::kPoints consecutive complex values (re, im interleaved as in memory): V1 (one point per
// SSE2 register) here, V2 (two points per AVX register) in SplitRadixFFTAvx2.cpp. Points that do
// not fill a V, and the fixed twiddles of a stage's unit and middle points, go through V1.
//
// Every value is computed by the same operations in the same order as in the plain path (no
// fused multiply-adds; x - y is done as x + (-y), which rounds the same), so every path gives
// the plain path's bits. Included only by the per-path source files; everything here has
// internal linkage, so code built for one instruction set never stands in for another's.
#include <emmintrin.h>

namespace SplitRadixFFT {
namespace {

struct V1 {
    using R = __m128d;
    static constexpr int kPoints = 1;
    static constexpr bool kLeaves = false;
    static R load(const double* a, int k) { return _mm_loadu_pd(a + 2 * k); }
    static void store(double* a, int k, R v) { _mm_storeu_pd(a + 2 * k, v); }
    static R add(R x, R y) { return _mm_add_pd(x, y); }
    static R sub(R x, R y) { return _mm_sub_pd(x, y); }
    static R mul(R x, R y) { return _mm_mul_pd(x, y); }
    static R splat(double v) { return _mm_set1_pd(v); }
    static R cx(double re, double im) { return _mm_set_pd(im, re); }
    static R swap(R x) { return _mm_shuffle_pd(x, x, 1); }
    static R negRe(R x) { return _mm_xor_pd(x, _mm_set_pd(0.0, -0.0)); }
    static R negIm(R x) { return _mm_xor_pd(x, _mm_set_pd(-0.0, 0.0)); }
    static R neg(R x) { return _mm_xor_pd(x, _mm_set1_pd(-0.0)); }
    static R dupRe(R x) { return _mm_unpacklo_pd(x, x); }
    static R dupIm(R x) { return _mm_unpackhi_pd(x, x); }
    // (x.re wr - x.im wi, x.im wr + x.re wi) for wr, wi repeated in both halves.
    static R cmulDup(R x, R wr, R wi) { return add(mul(x, wr), negRe(mul(swap(x), wi))); }
    // a + i b and a - i b.
    static R plusI(R x, R y) { return add(x, negRe(swap(y))); }
    static R minusI(R x, R y) { return add(x, negIm(swap(y))); }
    // Stored twiddles e^(i q pi/h) and e^(3 i q pi/h) of entry q of a sub-table, and the same
    // for the entries in reverse order (V1: one entry, so the same).
    static R tw1(const double* t, int q) { return _mm_loadu_pd(t + 4 * q); }
    static R tw3(const double* t, int q) { return negIm(_mm_loadu_pd(t + 4 * q + 2)); }
    // The same in the repeated form (real part, imaginary part as stored), see Tw.
    template <int Off, bool Rev> static auto twDup(const double* t, int q);
};

template <class V> inline typename V::R cmul(typename V::R w, typename V::R x) {
    return V::cmulDup(x, V::dupRe(w), V::dupIm(w));
}
// e^(i (pi/2 - x)) and e^(i (3 pi/2 - x)) from e^(ix), point by point.
template <class V> inline typename V::R mirror1(typename V::R w) {
    return V::swap(w);
}
// A twiddle per point with its real and its imaginary part each repeated over the point, the
// form the complex product takes; mirrored twiddles are then the same registers swapped.
template <class V> struct Tw { typename V::R re, im; };
template <class V> inline Tw<V> dup(typename V::R w) {
    return {V::dupRe(w), V::dupIm(w)};
}
template <class V> inline Tw<V> mirror1(Tw<V> w) {
    return {w.im, w.re};
}
template <class V> inline Tw<V> mirror3(Tw<V> w) {
    return {V::neg(w.im), V::neg(w.re)};
}
template <class V> inline typename V::R cmul(Tw<V> w, typename V::R x) {
    return V::cmulDup(x, w.re, w.im);
}
// Entries q.. of a sub-table as stored twiddles e^(i q pi/h) (Third: e^(3 i q pi/h)), in point
// order or reversed (entry q + kPoints - 1 in the first point).
template <class V, bool Third, bool Rev> inline Tw<V> stored(const double* t, int q) {
    const Tw<V> w = V::template twDup < Third ? 2 : 0, Rev > (t, q);
    return Third ? Tw<V>{w.re, V::neg(w.im)} : w;
}

template <int Off, bool Rev> inline auto V1::twDup(const double* t, int q) {
    return Tw<V1>{_mm_set1_pd(t[4 * q + Off]), _mm_set1_pd(t[4 * q + Off + 1])};
}

template <class V, bool Conj> inline typename V::R loadPt(const double* a, int k) {
    return Conj ? V::negIm(V::load(a, k)) : V::load(a, k);
}

// One plain radix-4 butterfly over V::kPoints points from p; q is the quarter length in points.
template <bool Conj, class V> inline void plainPoint(double* a, int p, int q, Tw<V> w1, Tw<V> w3) {
    using R = typename V::R;
    const R a0 = loadPt<V, Conj>(a, p), a1 = loadPt<V, Conj>(a, p + q);
    const R a2 = loadPt<V, Conj>(a, p + 2 * q), a3 = loadPt<V, Conj>(a, p + 3 * q);
    const R x0 = V::add(a0, a2), x1 = V::sub(a0, a2), x2 = V::add(a1, a3), x3 = V::sub(a1, a3);
    V::store(a, p, V::add(x0, x2));
    V::store(a, p + q, V::sub(x0, x2));
    V::store(a, p + 2 * q, cmul<V>(w1, V::plusI(x1, x3)));
    V::store(a, p + 3 * q, cmul<V>(w3, V::minusI(x1, x3)));
}

template <bool Conj> inline void plainPointUnit(double* a, int q) {
    using V = V1;
    const V::R a0 = loadPt<V, Conj>(a, 0), a1 = loadPt<V, Conj>(a, q);
    const V::R a2 = loadPt<V, Conj>(a, 2 * q), a3 = loadPt<V, Conj>(a, 3 * q);
    const V::R x0 = V::add(a0, a2), x1 = V::sub(a0, a2), x2 = V::add(a1, a3), x3 = V::sub(a1, a3);
    V::store(a, 0, V::add(x0, x2));
    V::store(a, q, V::sub(x0, x2));
    V::store(a, 2 * q, V::plusI(x1, x3));
    V::store(a, 3 * q, V::minusI(x1, x3));
}

// One odd radix-4 butterfly: k1, k3 = e^(i phi), e^(3 i phi) with phi = pi p / s, and d1, d3 =
// e^(i (pi/4 + phi)), e^(i (3 pi/4 + 3 phi)).
template <class V>
inline void oddPoint(double* a, int p, int q, Tw<V> k1, Tw<V> d1, Tw<V> k3, Tw<V> d3) {
    using R = typename V::R;
    const R a0 = V::load(a, p), a1 = V::load(a, p + q);
    const R a2 = V::load(a, p + 2 * q), a3 = V::load(a, p + 3 * q);
    const R x0 = V::plusI(a0, a2), x1 = V::minusI(a0, a2);
    const R x2 = V::plusI(a1, a3), x3 = V::minusI(a1, a3);
    R y0 = cmul<V>(k1, x0), y2 = cmul<V>(d1, x2);
    V::store(a, p, V::add(y0, y2));
    V::store(a, p + q, V::sub(y0, y2));
    y0 = cmul<V>(k3, x1);
    y2 = cmul<V>(d3, x3);
    V::store(a, p + 2 * q, V::add(y0, y2));
    V::store(a, p + 3 * q, V::sub(y0, y2));
}

inline void oddPointUnit(double* a, int q, double c4) {
    using V = V1;
    const V::R a0 = V::load(a, 0), a1 = V::load(a, q);
    const V::R a2 = V::load(a, 2 * q), a3 = V::load(a, 3 * q);
    const V::R x0 = V::plusI(a0, a2), x1 = V::minusI(a0, a2);
    const V::R x2 = V::plusI(a1, a3), x3 = V::minusI(a1, a3);
    // e^(i pi/4) x2 = c4 (re - im, re + im); e^(3 i pi/4) x3 = (-c4 (re + im), c4 (re - im)).
    const V::R y2 = V::mul(V::splat(c4), V::add(V::dupRe(x2), V::negRe(V::dupIm(x2))));
    V::store(a, 0, V::add(x0, y2));
    V::store(a, q, V::sub(x0, y2));
    const V::R y3 = V::mul(V::cx(-c4, c4), V::add(V::dupRe(x3), V::negIm(V::dupIm(x3))));
    V::store(a, 2 * q, V::add(x1, y3));
    V::store(a, 3 * q, V::sub(x1, y3));
}

// The first stage over the whole array of m >= 32 points (sub-table of h = m/4, every second
// twiddle stored, the others interpolated as e^(ix) = (e^(i(x - d)) + e^(i(x + d))) / (2 cos d)).
// V2 takes the interpolated point p - 1 and the stored point p in one register.
template <bool Conj, class V> void firstStage(int m, double* a, const double* t) {
    using R1 = V1::R;
    const int q = m / 4, e = m / 8;
    const R1 c4v = V1::cx(t[1], t[1]), csc1 = V1::splat(t[2]), csc3 = V1::splat(t[3]);
    plainPointUnit<Conj>(a, q);
    R1 prev1 = V1::cx(1.0, 0.0), prev3 = prev1;
    auto step = [&](int p, R1 cur1, R1 cur3, bool last) {
        const R1 mid1 = V1::mul(csc1, V1::add(prev1, cur1));
        const R1 mid3 = V1::mul(csc3, V1::add(prev3, cur3));
        if constexpr (V::kPoints == 2) {
            plainPoint<Conj, V>(a, p - 1, q, dup<V>(V::pack(mid1, cur1)),
                                dup<V>(V::pack(mid3, cur3)));
            if (last) {
                plainPoint<Conj, V1>(a, q - p + 1, q, mirror1(dup<V1>(mid1)),
                                     mirror3(dup<V1>(mid3)));
            } else {
                const Tw<V> w1 = dup<V>(V::pack(cur1, mid1)), w3 = dup<V>(V::pack(cur3, mid3));
                plainPoint<Conj, V>(a, q - p, q, mirror1(w1), mirror3(w3));
            }
        } else {
            plainPoint<Conj, V1>(a, p - 1, q, dup<V1>(mid1), dup<V1>(mid3));
            plainPoint<Conj, V1>(a, q - p + 1, q, mirror1(dup<V1>(mid1)), mirror3(dup<V1>(mid3)));
            plainPoint<Conj, V1>(a, p, q, dup<V1>(cur1), dup<V1>(cur3));
            if (!last)
                plainPoint<Conj, V1>(a, q - p, q, mirror1(dup<V1>(cur1)), mirror3(dup<V1>(cur3)));
        }
    };
    for (int p = 2; p < e; p += 2) {
        const R1 cur1 = V1::tw1(t, p / 2), cur3 = V1::tw3(t, p / 2);
        step(p, cur1, cur3, false);
        prev1 = cur1;
        prev3 = cur3;
    }
    step(e, c4v, V1::negRe(c4v), true);
}

// Middle stage of a plain block of s >= 32 points; t is the sub-table of h = s/2.
template <class V> void plainStage(int s, double* a, const double* t) {
    constexpr int k = V::kPoints;
    const int q = s / 4, e = s / 8;
    const double c4 = t[1];
    plainPointUnit<false>(a, q);
    int p = 1;
    for (; p + k <= e; p += k) {
        plainPoint<false, V>(a, p, q, stored<V, false, false>(t, p), stored<V, true, false>(t, p));
        plainPoint<false, V>(a, q - p - (k - 1), q, mirror1(stored<V, false, true>(t, p)),
                             mirror3(stored<V, true, true>(t, p)));
    }
    for (; p < e; ++p) {
        const Tw<V1> w1 = stored<V1, false, false>(t, p), w3 = stored<V1, true, false>(t, p);
        plainPoint<false, V1>(a, p, q, w1, w3);
        plainPoint<false, V1>(a, q - p, q, mirror1(w1), mirror3(w3));
    }
    plainPoint<false, V1>(a, e, q, dup<V1>(V1::cx(c4, c4)), dup<V1>(V1::cx(-c4, c4)));
}

// Middle stage of an odd block of s >= 16 points; t is the sub-table of h = s.
template <class V> void oddStage(int s, double* a, const double* t) {
    constexpr int k = V::kPoints;
    const int q = s / 4;
    oddPointUnit(a, q, t[1]);
    int p = 1;
    for (; p + k <= q; p += k) {
        const int r = q - p - (k - 1);
        oddPoint<V>(a, p, q, stored<V, false, false>(t, p), mirror1(stored<V, false, true>(t, r)),
                    stored<V, true, false>(t, p), mirror3(stored<V, true, true>(t, r)));
    }
    for (; p < q; ++p) {
        const int r = q - p;
        oddPoint<V1>(a, p, q, stored<V1, false, false>(t, p),
                     mirror1(stored<V1, false, false>(t, r)), stored<V1, true, false>(t, p),
                     mirror3(stored<V1, true, false>(t, r)));
    }
}

inline void leaf2(double* a) {
    const V1::R a0 = V1::load(a, 0), a1 = V1::load(a, 1);
    V1::store(a, 0, V1::add(a0, a1));
    V1::store(a, 1, V1::sub(a0, a1));
}

inline void leaf2Odd(double* a) {
    const V1::R a0 = V1::load(a, 0), a1 = V1::load(a, 1);
    V1::store(a, 0, V1::plusI(a0, a1));
    V1::store(a, 1, V1::minusI(a0, a1));
}

inline void leaf4(double* a) {
    plainPointUnit<false>(a, 1);
}

// The fixed kernels read cos(pi/4) from the two-entry sub-table and cos, sin(pi/8) from the
// four-entry one, as the plain path does.
inline void leaf8(double* a, const double* wEnd) {
    const double c4 = wEnd[-3];
    plainPointUnit<false>(a, 2);
    plainPoint<false, V1>(a, 1, 2, dup<V1>(V1::cx(c4, c4)), dup<V1>(V1::cx(-c4, c4)));
    leaf2(a);
    leaf2Odd(a + 4);
    leaf2(a + 8);
    leaf2(a + 12);
}

inline void leaf8Odd(double* a, const double* wEnd) {
    const double c4 = wEnd[-3], c8 = wEnd[-6], s8 = wEnd[-5];
    oddPointUnit(a, 2, c4);
    oddPoint<V1>(a, 1, 2, dup<V1>(V1::cx(c8, s8)), dup<V1>(V1::cx(s8, c8)), dup<V1>(V1::cx(s8, c8)),
                 dup<V1>(V1::cx(-c8, -s8)));
    leaf2(a);
    leaf2Odd(a + 4);
    leaf2(a + 8);
    leaf2Odd(a + 12);
}

inline void leaf16V1(double* a, const double* wEnd) {
    const double c4 = wEnd[-7], c8 = wEnd[-6], s8 = wEnd[-5];
    const Tw<V1> w1 = dup<V1>(V1::cx(c8, s8)), w3 = dup<V1>(V1::cx(s8, c8));
    plainPointUnit<false>(a, 4);
    plainPoint<false, V1>(a, 1, 4, w1, w3);
    plainPoint<false, V1>(a, 2, 4, dup<V1>(V1::cx(c4, c4)), dup<V1>(V1::cx(-c4, c4)));
    plainPoint<false, V1>(a, 3, 4, mirror1(w1), mirror3(w3));
    leaf4(a);
    oddPointUnit(a + 8, 1, c4);
    leaf4(a + 16);
    leaf4(a + 24);
}

inline void leaf16OddV1(double* a, const double* wEnd) {
    const double c4 = wEnd[-7];
    oddStage<V1>(16, a, wEnd - 32);
    leaf4(a);
    oddPointUnit(a + 8, 1, c4);
    leaf4(a + 16);
    oddPointUnit(a + 24, 1, c4);
}

// The fixed kernels on V1; a V with kernels of its own (V::kLeaves) uses those, and its own
// middle stages and bit reversal too.
template <class V> inline void leaf16(double* a, const double* wEnd) {
    if constexpr (V::kLeaves)
        V::leaf16(a, wEnd);
    else
        leaf16V1(a, wEnd);
}
template <class V> inline void leaf16Odd(double* a, const double* wEnd) {
    if constexpr (V::kLeaves)
        V::leaf16Odd(a, wEnd);
    else
        leaf16OddV1(a, wEnd);
}
template <class V> inline void leaf8Of(double* a, const double* wEnd) {
    if constexpr (V::kLeaves)
        V::leaf8(a, wEnd);
    else
        leaf8(a, wEnd);
}
template <class V> inline void leaf8OddOf(double* a, const double* wEnd) {
    if constexpr (V::kLeaves)
        V::leaf8Odd(a, wEnd);
    else
        leaf8Odd(a, wEnd);
}

template <class V> void finishBlock(double* a, int s, bool odd, const double* wEnd);

template <class V> void finishQuarters(double* a, int s, bool odd, const double* wEnd) {
    const int q = s / 4;
    finishBlock<V>(a, q, false, wEnd);
    finishBlock<V>(a + 2 * q, q, true, wEnd);
    finishBlock<V>(a + 4 * q, q, false, wEnd);
    finishBlock<V>(a + 6 * q, q, odd, wEnd);
}

// A V with kernels of its own finishes blocks of up to 128 points in one call each (V::block).
template <class V> void finishBlock(double* a, int s, bool odd, const double* wEnd) {
    if (s == 16) {
        odd ? leaf16Odd<V>(a, wEnd) : leaf16<V>(a, wEnd);
    } else if (s == 8) {
        odd ? leaf8OddOf<V>(a, wEnd) : leaf8Of<V>(a, wEnd);
    } else if (V::kLeaves && s <= 128) {
        if constexpr (V::kLeaves) V::block(a, s, odd, wEnd);
    } else {
        if constexpr (V::kLeaves)
            odd ? V::oddStage(s, a, wEnd - 2 * s) : V::plainStage(s, a, wEnd - s);
        else
            odd ? oddStage<V>(s, a, wEnd - 2 * s) : plainStage<V>(s, a, wEnd - s);
        finishQuarters<V>(a, s, odd, wEnd);
    }
}

inline int log2Of(int m) {
    int b = 0;
    while ((1 << b) < m) ++b;
    return b;
}

template <bool Conj> inline void swapPoints(double* x, double* y) {
    const V1::R u = _mm_loadu_pd(x), v = _mm_loadu_pd(y);
    _mm_storeu_pd(x, Conj ? V1::negIm(v) : v);
    _mm_storeu_pd(y, Conj ? V1::negIm(u) : u);
}

// Natural order from bit-reversed order for m >= 32 points, the plain path's pairs in its
// order. The middle field of MidBits bits is unrolled with its offsets (in doubles) precomputed.
template <bool Conj, int MidBits> void bitReverseMid(int m, double* a, const int* ip, int t) {
    static constexpr int kReverse4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    constexpr int midCount = 1 << MidBits;
    const int tab = 1 << t, hiShift = t + MidBits;
    int off[midCount], offRev[midCount];
    for (int v = 0; v < midCount; ++v) {
        off[v] = 2 * (v << t);
        offRev[v] = 2 * ((kReverse4[v] >> (4 - MidBits)) << t);
    }
    const int* rev = ip + tab;
    for (int k = 0; k < tab; ++k) {
        const int hiK = (rev[k] >> (t + 3)) << hiShift;
        for (int j = 0; j < k; ++j) {
            const int hiJ = (rev[j] >> (t + 3)) << hiShift;
            double* x = a + 2 * (hiK | j);
            double* y = a + 2 * (hiJ | k);
            for (int mid = 0; mid < midCount; ++mid)
                swapPoints<Conj>(x + off[mid], y + offRev[mid]);
        }
        double* x = a + 2 * (hiK | k);
        for (int mid = 0; mid < midCount; ++mid) {
            if (off[mid] < offRev[mid])
                swapPoints<Conj>(x + off[mid], x + offRev[mid]);
            else if (Conj && off[mid] == offRev[mid])
                _mm_storeu_pd(x + off[mid], V1::negIm(_mm_loadu_pd(x + off[mid])));
        }
    }
    (void)m;
}

template <bool Conj> void bitReverse(int m, double* a, const int* ip) {
    int tab = 1;
    for (int l = m / 2; l > 8; l >>= 2) tab <<= 1;
    const int t = log2Of(tab), midBits = log2Of(m) - 2 * t;
    if (midBits == 3)
        bitReverseMid<Conj, 3>(m, a, ip, t);
    else
        bitReverseMid<Conj, 4>(m, a, ip, t);
}

inline int reverseBits(int v, int bits) {
    int r = 0;
    for (int i = 0; i < bits; ++i, v >>= 1) r = (r << 1) | (v & 1);
    return r;
}

template <int M> void reorderFixed(double* a, bool mirrored) {
    V1::R tmp[M];
    for (int i = 0; i < M; ++i) tmp[i] = V1::load(a, i);
    constexpr int bits = M == 16 ? 4 : 3;
    for (int k = 0; k < M; ++k)
        V1::store(a, k, tmp[reverseBits(mirrored ? (M - k) & (M - 1) : k, bits)]);
}

template <bool Forward> void dft4(double* a) {
    const V1::R x0 = V1::load(a, 0), x1 = V1::load(a, 1);
    const V1::R x2 = V1::load(a, 2), x3 = V1::load(a, 3);
    const V1::R s02 = V1::add(x0, x2), d02 = V1::sub(x0, x2);
    const V1::R s13 = V1::add(x1, x3), d13 = V1::sub(x1, x3);
    V1::store(a, 0, V1::add(s02, s13));
    V1::store(a, 2, V1::sub(s02, s13));
    V1::store(a, 1, Forward ? V1::minusI(d02, d13) : V1::plusI(d02, d13));
    V1::store(a, 3, Forward ? V1::plusI(d02, d13) : V1::minusI(d02, d13));
}

template <bool Forward, class V>
void transform(int n, double* a, const int* ip, int nw, const double* w) {
    const double* wEnd = w + nw;
    if (n > 32) {
        firstStage<Forward, V>(n / 2, a, wEnd - n / 4);
        finishQuarters<V>(a, n / 2, false, wEnd);
        if constexpr (V::kLeaves)
            V::template bitReverse<Forward>(n / 2, a, ip);
        else
            bitReverse<Forward>(n / 2, a, ip);
    } else if (n == 32) {
        leaf16<V>(a, wEnd);
        reorderFixed<16>(a, Forward);
    } else if (n == 16) {
        leaf8Of<V>(a, wEnd);
        reorderFixed<8>(a, Forward);
    } else if (n == 8) {
        dft4<Forward>(a);
    } else if (n == 4) {
        leaf2(a);
    }
}

// The step around the half-length transform of a real transform, for V::kPoints pairs (j, k)
// with j rising from j0 and k = n - j falling. Post: y = w x; pre: y = conj(w) x, with
// w = (0.5 - c[nc - kk], c[kk]) and x = (a[j] - a[k], a[j+1] + a[k+1]).
template <bool Post> inline void realStepOne(double* a, int j, int n, double wr, double wi) {
    using V = V1;
    const V::R J = V::load(a + j, 0), K = V::load(a + n - j, 0);
    const V::R x = V::add(J, V::negRe(K));
    const V::R y = V::cmulDup(x, V::splat(wr), V::splat(Post ? wi : -wi));
    V::store(a + j, 0, V::sub(J, y));
    V::store(a + n - j, 0, V::add(K, V::negIm(y)));
}

template <bool Post> void realStepPlain(int n, double* a, int nc, const double* c) {
    const int m = n / 2, ks = 2 * nc / m;
    int kk = 0;
    for (int j = 2; j < m; j += 2) {
        kk += ks;
        realStepOne<Post>(a, j, n, 0.5 - c[nc - kk], c[kk]);
    }
}

} // namespace
} // namespace SplitRadixFFT
