/*
 * Converts interleaved complex bins in place, from (re, im) to (log magnitude, 0) and from (log
 * magnitude, phase) back to (re, im). Both public loops start at bin 1 and leave bin 0 to the
 * caller. With SSE2 they take two bins at a time, and a pair holding a value outside the range of
 * the polynomial kernels goes to the scalar routines, which can fall back on the C library. Scalar
 * and vector kernels mirror each other step by step, so a change to one belongs in the other too.
 */
#include "dsp/CepstrumMath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Adding 1.5 * 2^52 rounds a double of magnitude below 2^51 to an integer, which then sits in
// the low bits of the sum's representation.
constexpr double kMagic = 6755399441055744.0;
constexpr double kLog2e = 1.44269504088896340736;
// ln 2 in two parts, the first with 32 significant bits, so that e * kLn2Hi is exact.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in three parts, the first two with 33 significant bits, so that q times them is exact
// for |q| < 2^20.
constexpr double kPio2a = 1.57079632673412561417e+00;
constexpr double kPio2b = 6.07710050630396597660e-11;
constexpr double kPio2c = 2.02226624879595063154e-21;
constexpr double kSqrt2 = 1.41421356237309504880;
// At the limit q is about 1e6 * 0.6366 = 636620, below 2^20 = 1048576.
constexpr double kPhaseLimit = 1.0e6;                // |q| < 2^20 below it
// At -708 k is -1021 and the biased exponent 2; at 709 k is 1023 and the biased exponent 2046, the
// largest a finite double can have.
constexpr double kExpLow = -708.0, kExpHigh = 709.0; // 2^k stays a normal number
constexpr uint64_t kMantissaMask = (uint64_t{1} << 52) - 1;
constexpr uint64_t kOneBits = uint64_t{1023} << 52;
constexpr uint64_t kTwo52Bits = uint64_t{0x433} << 52;          // 2^52
constexpr double kExponentOffset = 4503599627370496.0 + 1023.0; // 2^52 + the exponent bias

// Taylor coefficients: e^r (|r| <= ln2 / 2, error below 2^-60), sin r / r and cos r in r^2
// (|r| <= pi/4, below 2^-62), and ln m = 2 s sum z^i / (2i + 1), s = (m - 1) / (m + 1),
// z = s^2 (|s| <= 0.1716, below 2^-62).
constexpr double kExp[] = {1.0,
                           1.0,
                           1.0 / 2,
                           1.0 / 6,
                           1.0 / 24,
                           1.0 / 120,
                           1.0 / 720,
                           1.0 / 5040,
                           1.0 / 40320,
                           1.0 / 362880,
                           1.0 / 3628800,
                           1.0 / 39916800,
                           1.0 / 479001600,
                           1.0 / 6227020800.0};
constexpr double kSin[] = {1.0,
                           -1.0 / 6,
                           1.0 / 120,
                           -1.0 / 5040,
                           1.0 / 362880,
                           -1.0 / 39916800,
                           1.0 / 6227020800.0,
                           -1.0 / 1307674368000.0,
                           1.0 / 355687428096000.0};
constexpr double kCos[] = {1.0,
                           -1.0 / 2,
                           1.0 / 24,
                           -1.0 / 720,
                           1.0 / 40320,
                           -1.0 / 3628800,
                           1.0 / 479001600,
                           -1.0 / 87178291200.0,
                           1.0 / 20922789888000.0,
                           -1.0 / 6402373705728000.0};
constexpr double kLog[] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9, 1.0 / 11,
                           1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21};
// The loops in both forms start from these indices, so a coefficient added to a table extends the
// scalar and the vector polynomial together.
constexpr int kExpTop = sizeof(kExp) / sizeof(kExp[0]) - 1;
constexpr int kSinTop = sizeof(kSin) / sizeof(kSin[0]) - 1;
constexpr int kCosTop = sizeof(kCos) / sizeof(kCos[0]) - 1;
constexpr int kLogTop = sizeof(kLog) / sizeof(kLog[0]) - 1;

// memcpy is the defined way to read a double's representation; a pointer cast would break the
// aliasing rules.
inline uint64_t bitsOf(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double fromBits(uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// The scalar forms: the vector code below does exactly these operations.

// e^x for kExpLow <= x <= kExpHigh.
inline double expCore(double x) {
    // Splits x into k ln 2 + r and returns e^r 2^k. For x = 1, k = 1 and r = 0.3069, so the result
    // is 1.3591 * 2 = 2.7183. The sum and the difference with kMagic must be evaluated as written:
    // a compiler allowed to reassociate them would cancel the rounding.
    const double t = x * kLog2e + kMagic;
    const double k = t - kMagic;
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    double p = kExp[kExpTop];
    for (int i = kExpTop - 1; i >= 0; --i) p = p * r + kExp[i];
    // The difference of the two bit patterns is k. A negative k wraps in unsigned arithmetic, and
    // adding 1023 brings it back to a valid exponent field.
    return p * fromBits((bitsOf(t) - bitsOf(kMagic) + 1023) << 52);
}

// sin x and cos x for |x| < kPhaseLimit.
inline void sinCosCore(double x, double& sine, double& cosine) {
    const double t = x * kTwoOverPi + kMagic;
    const double q = t - kMagic;
    // The largest part of q pi/2 goes first, so the cancellation happens in exact products and the
    // small parts then restore the lost digits.
    const double r = ((x - q * kPio2a) - q * kPio2b) - q * kPio2c;
    const double z = r * r;
    double ps = kSin[kSinTop], pc = kCos[kCosTop];
    for (int i = kSinTop - 1; i >= 0; --i) ps = ps * z + kSin[i];
    for (int i = kCosTop - 1; i >= 0; --i) pc = pc * z + kCos[i];
    const double sr = r * ps;
    // The quadrant q mod 4 swaps and negates the reduced pair.
    const uint64_t quadrant = bitsOf(t) - bitsOf(kMagic);
    const bool odd = (quadrant & 1) != 0;
    // Shifting bit 1 by 62 puts it on the sign bit. For x = 2, q = 1 and r = 0.4292: the sine is
    // cos r = 0.9093, and the cosine is sin r with its sign flipped, -0.4161. For negative q the
    // two low bits still give q mod 4, so -1 acts as 3.
    sine = fromBits(bitsOf(odd ? pc : sr) ^ ((quadrant & 2) << 62));
    cosine = fromBits(bitsOf(odd ? sr : pc) ^ (((quadrant + 1) & 2) << 62));
}

// ln v for a normal, finite, positive v.
inline double logCore(double v) {
    // Splits v into m 2^e and returns e ln 2 + ln m. For v = 3, m = 1.5 and e = 1 become 0.75 and
    // 2, so the result is 1.3863 - 0.2877 = 1.0986.
    const uint64_t b = bitsOf(v);
    double m = fromBits((b & kMantissaMask) | kOneBits); // [1, 2)
    // The exponent field is placed in the low mantissa bits of 2^52, so that the subtraction
    // yields it as a double without an integer conversion. The sign bit must be 0 here, or it
    // would be taken for part of the exponent.
    double e = fromBits((b >> 52) | kTwo52Bits) - kExponentOffset;
    const bool big = m > kSqrt2; // m into [sqrt(1/2), sqrt(2)]: both halving and + 1 are exact
    m = m * (big ? 0.5 : 1.0);
    e = e + (big ? 1.0 : 0.0);
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double p = kLog[kLogTop];
    for (int i = kLogTop - 1; i >= 0; --i) p = p * z + kLog[i];
    return (e * kLn2Hi + (s + s) * p) + e * kLn2Lo;
}

void logMagnitudeOf(double* bin, double floorSq, double logFloor) {
    const double re = bin[0], im = bin[1];
    const double v = re * re + im * im;
    // Half the log of the squared magnitude saves a square root. Both comparisons are false for a
    // NaN, which therefore reaches the last branch and ends as logFloor, while an infinity stays
    // infinite.
    if (v > floorSq && v <= DBL_MAX)
        bin[0] = 0.5 * logCore(v);
    else if (v <= floorSq)
        bin[0] = logFloor;
    else // NaN or infinity: as the C library's log of the magnitude would give
        bin[0] = std::sqrt(v) > std::exp(logFloor) ? std::log(std::sqrt(v)) : logFloor;
    bin[1] = 0.0;
}

void expPhasorOf(double* bin) {
    const double x = bin[0], phi = bin[1];
    // Outside the range 2^k could not be built from an exponent field alone, so the library
    // handles overflow, gradual underflow and NaN.
    const double e = x >= kExpLow && x <= kExpHigh ? expCore(x) : std::exp(x);
    double s, c;
    if (std::fabs(phi) < kPhaseLimit) {
        sinCosCore(phi, s, c);
    } else {
        s = std::sin(phi);
        c = std::cos(phi);
    }
    bin[0] = e * c;
    bin[1] = e * s;
}

#if defined(__SSE2__)
inline __m128d splat(double v) {
    return _mm_set1_pd(v);
}
inline __m128d madd(__m128d p, __m128d x, double c) {
    return _mm_add_pd(_mm_mul_pd(p, x), splat(c));
}
// Gives the rounded integer as a signed 64-bit lane, with negative values in two's complement.
inline __m128i integerOf(__m128d t) {
    return _mm_sub_epi64(_mm_castpd_si128(t), _mm_castpd_si128(splat(kMagic)));
}

inline __m128d expCore(__m128d x) {
    const __m128d t = _mm_add_pd(_mm_mul_pd(x, splat(kLog2e)), splat(kMagic));
    const __m128d k = _mm_sub_pd(t, splat(kMagic));
    const __m128d r =
        _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k, splat(kLn2Hi))), _mm_mul_pd(k, splat(kLn2Lo)));
    __m128d p = splat(kExp[kExpTop]);
    for (int i = kExpTop - 1; i >= 0; --i) p = madd(p, r, kExp[i]);
    const __m128i biased = _mm_add_epi64(integerOf(t), _mm_set1_epi64x(1023));
    return _mm_mul_pd(p, _mm_castsi128_pd(_mm_slli_epi64(biased, 52)));
}

inline void sinCosCore(__m128d x, __m128d& sine, __m128d& cosine) {
    const __m128d t = _mm_add_pd(_mm_mul_pd(x, splat(kTwoOverPi)), splat(kMagic));
    const __m128d q = _mm_sub_pd(t, splat(kMagic));
    const __m128d r = _mm_sub_pd(
        _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(q, splat(kPio2a))), _mm_mul_pd(q, splat(kPio2b))),
        _mm_mul_pd(q, splat(kPio2c)));
    const __m128d z = _mm_mul_pd(r, r);
    __m128d ps = splat(kSin[kSinTop]), pc = splat(kCos[kCosTop]);
    for (int i = kSinTop - 1; i >= 0; --i) ps = madd(ps, z, kSin[i]);
    for (int i = kCosTop - 1; i >= 0; --i) pc = madd(pc, z, kCos[i]);
    const __m128d sr = _mm_mul_pd(r, ps);
    const __m128i quadrant = integerOf(t);
    const __m128i one = _mm_set1_epi64x(1), two = _mm_set1_epi64x(2);
    // 0 - 1 sets all bits of a lane and 0 - 0 none, which turns the low quadrant bit into a select
    // mask.
    const __m128d odd =
        _mm_castsi128_pd(_mm_sub_epi64(_mm_setzero_si128(), _mm_and_si128(quadrant, one)));
    const __m128d sinSign = _mm_castsi128_pd(_mm_slli_epi64(_mm_and_si128(quadrant, two), 62));
    const __m128d cosSign =
        _mm_castsi128_pd(_mm_slli_epi64(_mm_and_si128(_mm_add_epi64(quadrant, one), two), 62));
    // Each lane takes pc or sr by its own mask, as the two phases may lie in different quadrants;
    // the xor then applies the sign.
    sine = _mm_xor_pd(_mm_or_pd(_mm_and_pd(odd, pc), _mm_andnot_pd(odd, sr)), sinSign);
    cosine = _mm_xor_pd(_mm_or_pd(_mm_and_pd(odd, sr), _mm_andnot_pd(odd, pc)), cosSign);
}

inline __m128d logCore(__m128d v) {
    const __m128i b = _mm_castpd_si128(v);
    __m128d m = _mm_castsi128_pd(
        _mm_or_si128(_mm_and_si128(b, _mm_set1_epi64x(static_cast<long long>(kMantissaMask))),
                     _mm_set1_epi64x(static_cast<long long>(kOneBits))));
    // SSE2 has no conversion from 64-bit integers to doubles, so the exponent takes the same route
    // through 2^52 as in the scalar form.
    __m128d e =
        _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(
                       _mm_srli_epi64(b, 52), _mm_set1_epi64x(static_cast<long long>(kTwo52Bits)))),
                   splat(kExponentOffset));
    const __m128d big = _mm_cmpgt_pd(m, splat(kSqrt2));
    // The mask picks the factor 0.5 or 1.0, and in the next line ANDing it with 1.0 adds 1 to e
    // only in the halved lanes.
    m = _mm_mul_pd(m, _mm_or_pd(_mm_and_pd(big, splat(0.5)), _mm_andnot_pd(big, splat(1.0))));
    e = _mm_add_pd(e, _mm_and_pd(big, splat(1.0)));
    const __m128d s = _mm_div_pd(_mm_sub_pd(m, splat(1.0)), _mm_add_pd(m, splat(1.0)));
    const __m128d z = _mm_mul_pd(s, s);
    __m128d p = splat(kLog[kLogTop]);
    for (int i = kLogTop - 1; i >= 0; --i) p = madd(p, z, kLog[i]);
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(e, splat(kLn2Hi)), _mm_mul_pd(_mm_add_pd(s, s), p)),
                      _mm_mul_pd(e, splat(kLn2Lo)));
}
#endif

} // namespace

// With logFloor = -10 the threshold is e^-20 on the squared magnitude, so a bin of magnitude e^-10
// or less becomes exactly -10.
void CepstrumMath::logMagnitudes(double* a, int count, double logFloor) {
    // The square of the floor, kept a normal number so that logCore sees only normal values.
    const double floorSq = std::fmax(std::exp(2.0 * logFloor), DBL_MIN);
    int k = 1;
#if defined(__SSE2__)
    // With count = 6 the pairs are bins 1, 2 and 3, 4, and bin 5 is left to the scalar loop. A
    // count of 1 or less changes nothing.
    for (; k + 1 < count; k += 2) {
        double* bins = a + 2 * k;
        // Unaligned loads put no alignment demand on the caller's array. The unpacking gathers the
        // two real parts in one register and the two imaginary parts in the other.
        const __m128d g0 = _mm_loadu_pd(bins), g1 = _mm_loadu_pd(bins + 2);
        const __m128d re = _mm_unpacklo_pd(g0, g1), im = _mm_unpackhi_pd(g0, g1);
        const __m128d v = _mm_add_pd(_mm_mul_pd(re, re), _mm_mul_pd(im, im));
        const __m128d above = _mm_cmpgt_pd(v, splat(floorSq));
        const __m128d finite = _mm_cmple_pd(v, splat(DBL_MAX));
        const __m128d floored = _mm_cmple_pd(v, splat(floorSq));
        // A lane is ordinary if it is finite or at the floor. One lane that is neither sends both
        // bins to the scalar routine, which treats each by itself.
        if (_mm_movemask_pd(_mm_or_pd(finite, floored)) != 3) { // a NaN or an infinity
            logMagnitudeOf(bins, floorSq, logFloor);
            logMagnitudeOf(bins + 2, floorSq, logFloor);
            continue;
        }
        // Where v is at the floor, logCore's result is replaced.
        const __m128d l = _mm_mul_pd(
            splat(0.5), logCore(_mm_or_pd(_mm_and_pd(above, v), _mm_andnot_pd(above, splat(1.0)))));
        const __m128d y = _mm_or_pd(_mm_and_pd(above, l), _mm_andnot_pd(above, splat(logFloor)));
        _mm_storeu_pd(bins, _mm_unpacklo_pd(y, _mm_setzero_pd()));
        _mm_storeu_pd(bins + 2, _mm_unpackhi_pd(y, _mm_setzero_pd()));
    }
#endif
    for (; k < count; ++k) logMagnitudeOf(a + 2 * k, floorSq, logFloor);
}

void CepstrumMath::expPhasors(double* a, int count) {
    int k = 1;
#if defined(__SSE2__)
    for (; k + 1 < count; k += 2) {
        double* bins = a + 2 * k;
        const __m128d g0 = _mm_loadu_pd(bins), g1 = _mm_loadu_pd(bins + 2);
        const __m128d x = _mm_unpacklo_pd(g0, g1), phi = _mm_unpackhi_pd(g0, g1);
        // A comparison with NaN is false, so NaN in x or phi also leads to the scalar routine.
        const __m128d inRange = _mm_and_pd(
            _mm_and_pd(_mm_cmpge_pd(x, splat(kExpLow)), _mm_cmple_pd(x, splat(kExpHigh))),
            _mm_and_pd(_mm_cmplt_pd(phi, splat(kPhaseLimit)),
                       _mm_cmpgt_pd(phi, splat(-kPhaseLimit))));
        if (_mm_movemask_pd(inRange) != 3) {
            expPhasorOf(bins);
            expPhasorOf(bins + 2);
            continue;
        }
        const __m128d e = expCore(x);
        __m128d s, c;
        sinCosCore(phi, s, c);
        const __m128d re = _mm_mul_pd(e, c), im = _mm_mul_pd(e, s);
        // Interleaves the results back to (re, im) per bin. Both bins were read before this point,
        // so working in place is possible.
        _mm_storeu_pd(bins, _mm_unpacklo_pd(re, im));
        _mm_storeu_pd(bins + 2, _mm_unpackhi_pd(re, im));
    }
#endif
    // Takes the odd bin left over from the pairs, or every bin from 1 on when SSE2 is not
    // available.
    for (; k < count; ++k) expPhasorOf(a + 2 * k);
}
