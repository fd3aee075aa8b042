// The section runner's kernel for AVX2: four lanes (two sections of both channels) a vector.
// Only intrinsics and this project's kernel follow the target switch, so nothing shared with
// other files is compiled for AVX2.
#include "dsp/SectionRunnerWide.h"

#if defined(__GNUC__) && defined(__x86_64__)

#include "dsp/WideTarget.h"

SOLVANTA_WIDE_BEGIN("avx2,fma")

#include "dsp/SectionKernel.h"

namespace sectionrunner {
namespace wide {
namespace {

struct Avx2 {
    using T = __m256d;
    using M = __m256d;
    static constexpr int kWidth = 4;
    static constexpr bool kCoefsInMemory = true;
    static constexpr bool kSettledLoop = true;
    static constexpr bool kFused = true;
    static T zero() { return _mm256_setzero_pd(); }
    static T splat(double a) { return _mm256_set1_pd(a); }
    static T loadu(const double* p) { return _mm256_loadu_pd(p); }
    static void storeu(double* p, T a) { _mm256_storeu_pd(p, a); }
    static T add(T a, T b) { return _mm256_add_pd(a, b); }
    static T sub(T a, T b) { return _mm256_sub_pd(a, b); }
    static T mul(T a, T b) { return _mm256_mul_pd(a, b); }
    static T max(T a, T b) { return _mm256_max_pd(a, b); }
    static M notLess(T a, T b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static M both(M a, M b) { return _mm256_and_pd(a, b); }
    static T select(M m, T a, T b) { return _mm256_blendv_pd(b, a, m); }
    static M invert(M m) { return _mm256_xor_pd(m, _mm256_castsi256_pd(_mm256_set1_epi32(-1))); }
    static M atLeast(T a, T b) {
        return _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), a), b, _CMP_GE_OQ);
    }
    static M either(M a, M b) { return _mm256_or_pd(a, b); }
    static bool allSet(M m) { return _mm256_movemask_pd(m) == 15; }
    // One lane of a vector: a permutation bringing lane k to the bottom, made once per group.
    using Pick = __m256i;
    static Pick pick(int k) { return _mm256_setr_epi32(2 * k, 2 * k + 1, 0, 0, 0, 0, 0, 0); }
    static double take(T a, Pick p) {
        return _mm_cvtsd_f64(_mm256_castpd256_pd128(
            _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(a), p))));
    }
    // Two neighbouring lanes (the last sections of both channels) to two buffers.
    template <int kHalf> static __m128d half(T a) {
        return kHalf ? _mm256_extractf128_pd(a, 1) : _mm256_castpd256_pd128(a);
    }
    static void storePair(__m128d p, double* a, double* b) {
        _mm_storel_pd(a, p);
        _mm_storeh_pd(b, p);
    }
    static void storePair(__m128d p, float* a, float* b) {
        const __m128 f = _mm_cvtpd_ps(p);
        _mm_store_ss(a, f);
        _mm_store_ss(b, _mm_shuffle_ps(f, f, 1));
    }
    static T mulAdd(T a, T b, T c) { return _mm256_fmadd_pd(a, b, c); }
    static T negMulAdd(T a, T b, T c) { return _mm256_fnmadd_pd(a, b, c); }
    static T roundToFloat(T a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a)); }
    static T shiftIn(T prev, T cur) { return _mm256_permute2f128_pd(prev, cur, 0x21); }
    static T firstIn(T cur, double in0, double in1) {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_set_pd(in1, in0)),
                                    _mm256_castpd256_pd128(cur), 1);
    }
    static M maskOf(unsigned bits) {
        alignas(32) static constexpr long long kLanes[16][4] = {
            {0, 0, 0, 0},   {-1, 0, 0, 0},   {0, -1, 0, 0},   {-1, -1, 0, 0},
            {0, 0, -1, 0},  {-1, 0, -1, 0},  {0, -1, -1, 0},  {-1, -1, -1, 0},
            {0, 0, 0, -1},  {-1, 0, 0, -1},  {0, -1, 0, -1},  {-1, -1, 0, -1},
            {0, 0, -1, -1}, {-1, 0, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1}};
        return _mm256_load_pd(reinterpret_cast<const double*>(kLanes[bits & 15]));
    }
};

// A type of this file's own, so that the plain loop's instances compiled here stay here.
struct HardwareFma {
    double operator()(double a, double b, double c) const {
        return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
    }
};

} // namespace

void runPlainFused(const LaneSpan& lanes, float* const* buffers, int numFrames) {
    kernel::plainLoop<true>(lanes, buffers, numFrames, HardwareFma{});
}
void runPlainFused(const LaneSpan& lanes, double* const* buffers, int numFrames) {
    kernel::plainLoop<true>(lanes, buffers, numFrames, HardwareFma{});
}

void runAvx2(const LaneSpan& lanes, float* const* buffers, int numFrames) {
    kernel::runGroups<Avx2, 2, 2>(lanes, buffers, numFrames);
}
void runAvx2(const LaneSpan& lanes, double* const* buffers, int numFrames) {
    kernel::runGroups<Avx2, 2, 2>(lanes, buffers, numFrames);
}

} // namespace wide
} // namespace sectionrunner

SOLVANTA_WIDE_END

#endif
