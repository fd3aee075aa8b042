#include "dsp/SplitRadixFFT.h"

#include "dsp/CpuFeatures.h"
#include "dsp/SplitRadixFFTPaths.h"

#include <atomic>
#include <cmath>

// How the transform is arranged. Every complex transform runs in the e^(+) direction; the
// e^(-) one conjugates its input on the way in and its output on the way out (or, for the
// fixed 8- and 16-point sizes, reads the e^(+) result backwards). Blocks are split
// decimation-in-frequency by radix-4 stages that leave the output in bit-reversed order:
// a stage over s points writes its four quarters so that they hold the frequencies
// k = 0, 2, 1, 3 (mod 4). Two kinds of block occur: a "plain" block needs the ordinary DFT of
// its contents, an "odd" block needs the odd-frequency half of a DFT of twice its length,
// sum_j y[j] e^(i pi j (2k + 1) / s). A plain stage leaves its quarters plain, odd, plain,
// plain; an odd stage leaves them plain, odd, plain, odd. Recursing depth-first keeps every
// block in cache while it is finished.
//
// Twiddle sub-tables: the table built for nw holds sub-tables of h = nw/2, nw/4, ... 2 doubles,
// the one of length h starting at w + nw - 2h. Entry 4q..4q+3 of a sub-table (1 <= q < h/4) is
// cos, sin of q*pi/h and cos, -sin of 3q*pi/h; [0] = 1, [1] = cos(pi/4), and [2], [3] are either
// 0.5/cos of the first and third step (for interpolating between stored entries) or, in the
// four-entry sub-table, cos and sin of pi/8.

namespace SplitRadixFFT {
namespace {

struct Cx {
    double re, im;
};

inline Cx operator+(Cx a, Cx b) {
    return {a.re + b.re, a.im + b.im};
}
inline Cx operator-(Cx a, Cx b) {
    return {a.re - b.re, a.im - b.im};
}
inline Cx operator*(Cx a, Cx b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Cx scaled(double s, Cx a) {
    return {s * a.re, s * a.im};
}
inline Cx plusI(Cx a, Cx b) {
    return {a.re - b.im, a.im + b.re};
} // a + i b
inline Cx minusI(Cx a, Cx b) {
    return {a.re + b.im, a.im - b.re};
} // a - i b
// e^(i (pi/2 - x)) from e^(ix), and e^(i (3 pi/2 - x)) from e^(ix): the twiddles of the
// mirrored point s/4 - p from those of p.
inline Cx mirror1(Cx w) {
    return {w.im, w.re};
}
inline Cx mirror3(Cx w) {
    return {-w.im, -w.re};
}

template <bool Conj> inline Cx load(const double* a, int k) {
    return {a[2 * k], Conj ? -a[2 * k + 1] : a[2 * k + 1]};
}
inline void store(double* a, int k, Cx v) {
    a[2 * k] = v.re;
    a[2 * k + 1] = v.im;
}

// Stored twiddles of a sub-table: e^(i q pi/h) and e^(3 i q pi/h).
inline Cx stored1(const double* t, int q) {
    return {t[4 * q], t[4 * q + 1]};
}
inline Cx stored3(const double* t, int q) {
    return {t[4 * q + 2], -t[4 * q + 3]};
}

// One point of a plain radix-4 stage; q is the quarter length in points.
template <bool Conj> inline void plainPoint(double* a, int p, int q, Cx w1, Cx w3) {
    const Cx a0 = load<Conj>(a, p), a1 = load<Conj>(a, p + q);
    const Cx a2 = load<Conj>(a, p + 2 * q), a3 = load<Conj>(a, p + 3 * q);
    const Cx x0 = a0 + a2, x1 = a0 - a2, x2 = a1 + a3, x3 = a1 - a3;
    store(a, p, x0 + x2);
    store(a, p + q, x0 - x2);
    store(a, p + 2 * q, w1 * plusI(x1, x3));
    store(a, p + 3 * q, w3 * minusI(x1, x3));
}

template <bool Conj> inline void plainPointUnit(double* a, int q) {
    const Cx a0 = load<Conj>(a, 0), a1 = load<Conj>(a, q);
    const Cx a2 = load<Conj>(a, 2 * q), a3 = load<Conj>(a, 3 * q);
    const Cx x0 = a0 + a2, x1 = a0 - a2, x2 = a1 + a3, x3 = a1 - a3;
    store(a, 0, x0 + x2);
    store(a, q, x0 - x2);
    store(a, 2 * q, plusI(x1, x3));
    store(a, 3 * q, minusI(x1, x3));
}

// One point of an odd radix-4 stage: k1, k3 = e^(i phi), e^(3 i phi) with phi = pi p / s, and
// d1, d3 = e^(i (pi/4 + phi)), e^(i (3 pi/4 + 3 phi)).
inline void oddPoint(double* a, int p, int q, Cx k1, Cx d1, Cx k3, Cx d3) {
    const Cx a0 = load<false>(a, p), a1 = load<false>(a, p + q);
    const Cx a2 = load<false>(a, p + 2 * q), a3 = load<false>(a, p + 3 * q);
    const Cx x0 = plusI(a0, a2), x1 = minusI(a0, a2), x2 = plusI(a1, a3), x3 = minusI(a1, a3);
    Cx y0 = k1 * x0, y2 = d1 * x2;
    store(a, p, y0 + y2);
    store(a, p + q, y0 - y2);
    y0 = k3 * x1;
    y2 = d3 * x3;
    store(a, p + 2 * q, y0 + y2);
    store(a, p + 3 * q, y0 - y2);
}

inline void oddPointUnit(double* a, int q, double c4) {
    const Cx a0 = load<false>(a, 0), a1 = load<false>(a, q);
    const Cx a2 = load<false>(a, 2 * q), a3 = load<false>(a, 3 * q);
    const Cx x0 = plusI(a0, a2), x1 = minusI(a0, a2), x2 = plusI(a1, a3), x3 = minusI(a1, a3);
    const Cx y2 = {c4 * (x2.re - x2.im), c4 * (x2.re + x2.im)}; // e^(i pi/4) x2
    store(a, 0, x0 + y2);
    store(a, q, x0 - y2);
    const Cx y3 = {-c4 * (x3.re + x3.im), c4 * (x3.re - x3.im)}; // e^(3 i pi/4) x3
    store(a, 2 * q, x1 + y3);
    store(a, 3 * q, x1 - y3);
}

// The first stage over the whole array of m >= 32 points reads the sub-table of h = m/4
// (t = w + nw - m/2), which stores every second twiddle; the others are interpolated,
// e^(ix) = (e^(i(x - d)) + e^(i(x + d))) / (2 cos d).
template <bool Conj> void firstStage(int m, double* a, const double* t) {
    const int q = m / 4, e = m / 8;
    const double c4 = t[1], csc1 = t[2], csc3 = t[3];
    plainPointUnit<Conj>(a, q);
    Cx prev1{1.0, 0.0}, prev3{1.0, 0.0};
    for (int p = 2; p < e; p += 2) {
        const Cx cur1 = stored1(t, p / 2), cur3 = stored3(t, p / 2);
        const Cx mid1 = scaled(csc1, prev1 + cur1), mid3 = scaled(csc3, prev3 + cur3);
        plainPoint<Conj>(a, p - 1, q, mid1, mid3);
        plainPoint<Conj>(a, q - p + 1, q, mirror1(mid1), mirror3(mid3));
        plainPoint<Conj>(a, p, q, cur1, cur3);
        plainPoint<Conj>(a, q - p, q, mirror1(cur1), mirror3(cur3));
        prev1 = cur1;
        prev3 = cur3;
    }
    const Cx cur1{c4, c4}, cur3{-c4, c4};
    const Cx mid1 = scaled(csc1, prev1 + cur1), mid3 = scaled(csc3, prev3 + cur3);
    plainPoint<Conj>(a, e - 1, q, mid1, mid3);
    plainPoint<Conj>(a, q - e + 1, q, mirror1(mid1), mirror3(mid3));
    plainPoint<Conj>(a, e, q, cur1, cur3);
}

// Middle stage of a plain block of s >= 32 points; t is the sub-table of h = s/2.
void plainStage(int s, double* a, const double* t) {
    const int q = s / 4, e = s / 8;
    const double c4 = t[1];
    plainPointUnit<false>(a, q);
    for (int p = 1; p < e; ++p) {
        const Cx w1 = stored1(t, p), w3 = stored3(t, p);
        plainPoint<false>(a, p, q, w1, w3);
        plainPoint<false>(a, q - p, q, mirror1(w1), mirror3(w3));
    }
    plainPoint<false>(a, e, q, Cx{c4, c4}, Cx{-c4, c4});
}

// Middle stage of an odd block of s >= 16 points; t is the sub-table of h = s.
void oddStage(int s, double* a, const double* t) {
    const int q = s / 4;
    oddPointUnit(a, q, t[1]);
    for (int p = 1; p < q; ++p) {
        const int r = q - p;
        oddPoint(a, p, q, stored1(t, p), mirror1(stored1(t, r)), stored3(t, p),
                 mirror3(stored3(t, r)));
    }
}

inline void leaf2(double* a) {
    const Cx a0 = load<false>(a, 0), a1 = load<false>(a, 1);
    store(a, 0, a0 + a1);
    store(a, 1, a0 - a1);
}

inline void leaf2Odd(double* a) {
    const Cx a0 = load<false>(a, 0), a1 = load<false>(a, 1);
    store(a, 0, plusI(a0, a1));
    store(a, 1, minusI(a0, a1));
}

// The fixed kernels read cos(pi/4) from the two-entry sub-table and cos, sin(pi/8) from the
// four-entry one, so that they run with the smallest tables (nw = 4 and 8).
void leaf8(double* a, const double* wEnd) {
    const double c4 = wEnd[-3];
    plainPointUnit<false>(a, 2);
    plainPoint<false>(a, 1, 2, Cx{c4, c4}, Cx{-c4, c4});
    leaf2(a);
    leaf2Odd(a + 4);
    leaf2(a + 8);
    leaf2(a + 12);
}

void leaf8Odd(double* a, const double* wEnd) {
    const double c4 = wEnd[-3], c8 = wEnd[-6], s8 = wEnd[-5];
    oddPointUnit(a, 2, c4);
    oddPoint(a, 1, 2, Cx{c8, s8}, Cx{s8, c8}, Cx{s8, c8}, Cx{-c8, -s8});
    leaf2(a);
    leaf2Odd(a + 4);
    leaf2(a + 8);
    leaf2Odd(a + 12);
}

inline void leaf4(double* a) {
    plainPointUnit<false>(a, 1);
}
inline void leaf4Odd(double* a, double c4) {
    oddPointUnit(a, 1, c4);
}

void leaf16(double* a, const double* wEnd) {
    const double c4 = wEnd[-7], c8 = wEnd[-6], s8 = wEnd[-5];
    const Cx w1{c8, s8}, w3{s8, c8};
    plainPointUnit<false>(a, 4);
    plainPoint<false>(a, 1, 4, w1, w3);
    plainPoint<false>(a, 2, 4, Cx{c4, c4}, Cx{-c4, c4});
    plainPoint<false>(a, 3, 4, mirror1(w1), mirror3(w3));
    leaf4(a);
    leaf4Odd(a + 8, c4);
    leaf4(a + 16);
    leaf4(a + 24);
}

void leaf16Odd(double* a, const double* wEnd) {
    const double c4 = wEnd[-7];
    oddStage(16, a, wEnd - 32);
    leaf4(a);
    leaf4Odd(a + 8, c4);
    leaf4(a + 16);
    leaf4Odd(a + 24, c4);
}

void finishBlock(double* a, int s, bool odd, const double* wEnd);

// The quarters of a block of s points after its stage: plain, odd, plain, and the block's kind.
void finishQuarters(double* a, int s, bool odd, const double* wEnd) {
    const int q = s / 4;
    finishBlock(a, q, false, wEnd);
    finishBlock(a + 2 * q, q, true, wEnd);
    finishBlock(a + 4 * q, q, false, wEnd);
    finishBlock(a + 6 * q, q, odd, wEnd);
}

void finishBlock(double* a, int s, bool odd, const double* wEnd) {
    if (s == 16) {
        odd ? leaf16Odd(a, wEnd) : leaf16(a, wEnd);
    } else if (s == 8) {
        odd ? leaf8Odd(a, wEnd) : leaf8(a, wEnd);
    } else {
        odd ? oddStage(s, a, wEnd - 2 * s) : plainStage(s, a, wEnd - s);
        finishQuarters(a, s, odd, wEnd);
    }
}

int log2Of(int m) {
    int b = 0;
    while ((1 << b) < m) ++b;
    return b;
}

int reverseBits(int v, int bits) {
    int r = 0;
    for (int i = 0; i < bits; ++i, v >>= 1) r = (r << 1) | (v & 1);
    return r;
}

inline void swapPoints(double* a, int i, int r, bool conj) {
    const double xr = a[2 * i], xi = a[2 * i + 1];
    a[2 * i] = a[2 * r];
    a[2 * i + 1] = conj ? -a[2 * r + 1] : a[2 * r + 1];
    a[2 * r] = xr;
    a[2 * r + 1] = conj ? -xi : xi;
}

// Natural order from bit-reversed order for m >= 32 points (conjugating every value when asked).
// The index splits into a high and a low field of t bits, reversed through the table
// (ip[tab + k] = 8 tab reverse_t(k), tab = 2^t), and a middle field of 3 or 4 bits. The pairs are
// enumerated without testing each index: for j < k, (reverse k, mid, j) swaps with
// (reverse j, reverse mid, k); for j = k only the middle field moves.
template <bool Conj> void bitReverse(int m, double* a, const int* ip) {
    static constexpr int kReverse4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    int tab = 1;
    for (int l = m / 2; l > 8; l >>= 2) tab <<= 1;
    const int t = log2Of(tab), midBits = log2Of(m) - 2 * t, hiShift = t + midBits;
    const int midCount = 1 << midBits;
    int revMid[16];
    for (int v = 0; v < midCount; ++v) revMid[v] = kReverse4[v] >> (4 - midBits);
    const int* rev = ip + tab;
    for (int k = 0; k < tab; ++k) {
        const int hiK = (rev[k] >> (t + 3)) << hiShift;
        for (int j = 0; j < k; ++j) {
            const int hiJ = (rev[j] >> (t + 3)) << hiShift;
            for (int mid = 0; mid < midCount; ++mid)
                swapPoints(a, hiK | (mid << t) | j, hiJ | (revMid[mid] << t) | k, Conj);
        }
        for (int mid = 0; mid < midCount; ++mid) {
            const int i = hiK | (mid << t) | k;
            if (mid < revMid[mid])
                swapPoints(a, i, hiK | (revMid[mid] << t) | k, Conj);
            else if (Conj && mid == revMid[mid])
                a[2 * i + 1] = -a[2 * i + 1];
        }
    }
}

// Natural order for the fixed sizes; `mirrored` reads bin (m - k) mod m into k, which turns the
// e^(+) result into the e^(-) one.
template <int M> void reorderFixed(double* a, bool mirrored) {
    double tmp[2 * M];
    for (int i = 0; i < 2 * M; ++i) tmp[i] = a[i];
    constexpr int bits = M == 16 ? 4 : 3;
    for (int k = 0; k < M; ++k) {
        const int src = reverseBits(mirrored ? (M - k) & (M - 1) : k, bits);
        a[2 * k] = tmp[2 * src];
        a[2 * k + 1] = tmp[2 * src + 1];
    }
}

template <bool Forward> void dft4(double* a) {
    const Cx x0 = load<false>(a, 0), x1 = load<false>(a, 1);
    const Cx x2 = load<false>(a, 2), x3 = load<false>(a, 3);
    const Cx s02 = x0 + x2, d02 = x0 - x2, s13 = x1 + x3, d13 = x1 - x3;
    store(a, 0, s02 + s13);
    store(a, 2, s02 - s13);
    store(a, 1, Forward ? minusI(d02, d13) : plusI(d02, d13));
    store(a, 3, Forward ? plusI(d02, d13) : minusI(d02, d13));
}

template <bool Forward> void transform(int n, double* a, const int* ip, int nw, const double* w) {
    const double* wEnd = w + nw;
    if (n > 32) {
        firstStage<Forward>(n / 2, a, wEnd - n / 4);
        finishQuarters(a, n / 2, false, wEnd);
        bitReverse<Forward>(n / 2, a, ip);
    } else if (n == 32) {
        leaf16(a, wEnd);
        reorderFixed<16>(a, Forward);
    } else if (n == 16) {
        leaf8(a, wEnd);
        reorderFixed<8>(a, Forward);
    } else if (n == 8) {
        dft4<Forward>(a);
    } else if (n == 4) {
        leaf2(a);
    }
}

void plainForward(int n, double* a, const int* ip, int nw, const double* w) {
    transform<true>(n, a, ip, nw, w);
}

void plainInverse(int n, double* a, const int* ip, int nw, const double* w) {
    transform<false>(n, a, ip, nw, w);
}

void plainRealPostProcess(int n, double* a, int nc, const double* c) {
    const int m = n / 2, ks = 2 * nc / m;
    int kk = 0;
    for (int j = 2; j < m; j += 2) {
        const int k = n - j;
        kk += ks;
        const double wr = 0.5 - c[nc - kk], wi = c[kk];
        const double xr = a[j] - a[k], xi = a[j + 1] + a[k + 1];
        const double yr = wr * xr - wi * xi, yi = wr * xi + wi * xr;
        a[j] -= yr;
        a[j + 1] -= yi;
        a[k] += yr;
        a[k + 1] -= yi;
    }
}

void plainRealPreProcess(int n, double* a, int nc, const double* c) {
    const int m = n / 2, ks = 2 * nc / m;
    int kk = 0;
    for (int j = 2; j < m; j += 2) {
        const int k = n - j;
        kk += ks;
        const double wr = 0.5 - c[nc - kk], wi = c[kk];
        const double xr = a[j] - a[k], xi = a[j + 1] + a[k + 1];
        const double yr = wr * xr + wi * xi, yi = wr * xi - wi * xr;
        a[j] -= yr;
        a[j + 1] -= yi;
        a[k] += yr;
        a[k + 1] -= yi;
    }
}

} // namespace

namespace detail {
extern const Path kPlainPath = {plainForward, plainInverse, plainRealPostProcess,
                                plainRealPreProcess};
} // namespace detail

namespace {

const detail::Path* pathOf(Isa isa) {
    switch (isa) {
    case Isa::kSse2:
        return &detail::kSse2Path;
    case Isa::kAvx2:
        return &detail::kAvx2Path;
    case Isa::kPlain:
        break;
    }
    return &detail::kPlainPath;
}

Isa bestIsa() {
    return cpuFeatures().avx2 ? Isa::kAvx2 : Isa::kSse2;
}

// The path every transform takes: chosen on first use, or forced by setIsaForTesting. The
// tables it points to are constant, so a relaxed pointer is enough, and racing first calls all
// store the same value.
std::atomic<const detail::Path*> gPath{nullptr};

const detail::Path& path() {
    const detail::Path* p = gPath.load(std::memory_order_relaxed);
    if (p == nullptr) {
        p = pathOf(bestIsa());
        gPath.store(p, std::memory_order_relaxed);
    }
    return *p;
}

} // namespace

bool isaAvailable(Isa isa) {
    return isa != Isa::kAvx2 || cpuFeatures().avx2;
}

Isa activeIsa() {
    const detail::Path* p = &path();
    return p == &detail::kAvx2Path   ? Isa::kAvx2
           : p == &detail::kSse2Path ? Isa::kSse2
                                     : Isa::kPlain;
}

bool setIsaForTesting(Isa isa) {
    if (!isaAvailable(isa)) return false;
    gPath.store(pathOf(isa), std::memory_order_relaxed);
    return true;
}

void resetIsa() {
    gPath.store(pathOf(bestIsa()), std::memory_order_relaxed);
}

void forward(int n, double* a, const int* ip, int nw, const double* w) {
    path().forward(n, a, ip, nw, w);
}

void inverse(int n, double* a, const int* ip, int nw, const double* w) {
    path().inverse(n, a, ip, nw, w);
}

void complexTransform(int n, int sign, double* a, int* ip, double* w) {
    int nw = ip[0];
    if (n > 4 * nw) {
        nw = n / 4;
        makeTwiddles(nw, ip, w);
    }
    if (sign < 0)
        forward(n, a, ip, nw, w);
    else
        inverse(n, a, ip, nw, w);
}

void realTransform(int /*n*/, int /*sign*/, double* a, int* ip, double* w) {
    realForward(kRealSize, a, ip, w);
}

void realForward(int n, double* a, int* ip, double* w) {
    int nw = ip[0];
    if (n > 4 * nw) {
        nw = n / 4;
        makeTwiddles(nw, ip, w);
    }
    int nc = ip[1];
    if (n > 4 * nc) {
        nc = n / 4;
        makeCosines(nc, ip, w + nw);
    }
    const detail::Path& p = path();
    p.inverse(n, a, ip, nw, w);
    p.realPostProcess(n, a, nc, w + nw);
    const double nyquist = a[0] - a[1];
    a[0] += a[1];
    a[1] = nyquist;
}

void realPostProcess(int n, double* a, int nc, const double* c) {
    path().realPostProcess(n, a, nc, c);
}

void realPreProcess(int n, double* a, int nc, const double* c) {
    path().realPreProcess(n, a, nc, c);
}

void makeTwiddles(int nw, int* ip, double* w) {
    ip[0] = nw;
    ip[1] = 1;
    if (nw <= 2) return;
    int h = nw / 2;
    const double delta = std::atan(1.0) / h;
    const double c4 = std::cos(delta * h);
    w[0] = 1.0;
    w[1] = c4;
    if (h == 4) {
        w[2] = std::cos(delta * 2);
        w[3] = std::sin(delta * 2);
    } else if (h > 4) {
        makeBitReversal(nw, ip);
        w[2] = 0.5 / std::cos(delta * 2);
        w[3] = 0.5 / std::cos(delta * 6);
        for (int j = 4; j < h; j += 4) {
            w[j] = std::cos(delta * j);
            w[j + 1] = std::sin(delta * j);
            w[j + 2] = std::cos(3 * delta * j);
            w[j + 3] = -std::sin(3 * delta * j);
        }
    }
    // Each further sub-table keeps every second entry of the one before it.
    int s0 = 0;
    while (h > 2) {
        const int s1 = s0 + h;
        h /= 2;
        w[s1] = 1.0;
        w[s1 + 1] = c4;
        if (h == 4) {
            w[s1 + 2] = w[s0 + 4];
            w[s1 + 3] = w[s0 + 5];
        } else if (h > 4) {
            w[s1 + 2] = 0.5 / w[s0 + 4];
            w[s1 + 3] = 0.5 / w[s0 + 6];
            for (int j = 4; j < h; j += 4) {
                w[s1 + j] = w[s0 + 2 * j];
                w[s1 + j + 1] = w[s0 + 2 * j + 1];
                w[s1 + j + 2] = w[s0 + 2 * j + 2];
                w[s1 + j + 3] = w[s0 + 2 * j + 3];
            }
        }
        s0 = s1;
    }
}

void makeBitReversal(int nw, int* ip) {
    ip[2] = 0;
    ip[3] = 16;
    int m = 2;
    for (int l = nw; l > 32; l >>= 2) {
        const int m2 = 2 * m;
        for (int j = m; j < m2; ++j) {
            const int p = 4 * ip[j];
            ip[m + j] = p;
            ip[m2 + j] = p + 8 * m2;
        }
        m = m2;
    }
}

void makeCosines(int nc, int* ip, double* c) {
    ip[1] = nc;
    if (nc <= 1) return;
    const int h = nc / 2;
    const double delta = std::atan(1.0) / h;
    c[0] = std::cos(delta * h);
    c[h] = 0.5 * c[0];
    for (int j = 1; j < h; ++j) {
        c[j] = 0.5 * std::cos(delta * j);
        c[nc - j] = 0.5 * std::sin(delta * j);
    }
}

} // namespace SplitRadixFFT
