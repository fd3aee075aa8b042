// The section runner's kernel for AVX-512F: eight lanes (four sections of both channels) a
// vector, and registers enough for two of them with all their state. Only intrinsics and this
// project's kernel follow the target switch, so nothing shared with other files is compiled for
// AVX-512.
#include "dsp/SectionRunnerWide.h"

#if defined(__GNUC__) && defined(__x86_64__)

#include "dsp/WideTarget.h"

SOLVANTA_WIDE_BEGIN("avx512f")
// GCC 12's own AVX-512 intrinsics start from a self-initialised "undefined" vector, which its
// flow analysis reports as maybe uninitialised wherever they are inlined.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "dsp/SectionKernel.h"

namespace sectionrunner {
namespace wide {
namespace {

struct Avx512 {
    using T = __m512d;
    using M = __mmask8;
    static constexpr int kWidth = 8;
    static constexpr bool kCoefsInMemory = false;
    static constexpr bool kSettledLoop = false;
    static constexpr bool kFused = false;
    static T zero() { return _mm512_setzero_pd(); }
    static T splat(double a) { return _mm512_set1_pd(a); }
    static T loadu(const double* p) { return _mm512_loadu_pd(p); }
    static void storeu(double* p, T a) { _mm512_storeu_pd(p, a); }
    static T add(T a, T b) { return _mm512_add_pd(a, b); }
    static T sub(T a, T b) { return _mm512_sub_pd(a, b); }
    static T mul(T a, T b) { return _mm512_mul_pd(a, b); }
    static T max(T a, T b) { return _mm512_max_pd(a, b); }
    static M notLess(T a, T b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    static M both(M a, M b) { return static_cast<M>(a & b); }
    static T select(M m, T a, T b) { return _mm512_mask_blend_pd(m, b, a); }
    static M invert(M m) { return static_cast<M>(~m); }
    static M atLeast(T a, T b) { return _mm512_cmp_pd_mask(_mm512_abs_pd(a), b, _CMP_GE_OQ); }
    static M either(M a, M b) { return static_cast<M>(a | b); }
    static bool allSet(M m) { return m == 0xFF; }
    static T roundToFloat(T a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a)); }
    static T shiftIn(T prev, T cur) {
        return _mm512_castsi512_pd(
            _mm512_alignr_epi64(_mm512_castpd_si512(cur), _mm512_castpd_si512(prev), 6));
    }
    static T firstIn(T cur, double in0, double in1) {
        return _mm512_mask_mov_pd(shiftIn(cur, cur), 3,
                                  _mm512_castpd128_pd512(_mm_set_pd(in1, in0)));
    }
    static M maskOf(unsigned bits) { return static_cast<M>(bits & 0xFF); }
};

} // namespace

void runAvx512(const LaneSpan& lanes, float* const* buffers, int numFrames) {
    kernel::runGroups<Avx512, 2, 2>(lanes, buffers, numFrames);
}
void runAvx512(const LaneSpan& lanes, double* const* buffers, int numFrames) {
    kernel::runGroups<Avx512, 2, 2>(lanes, buffers, numFrames);
}

} // namespace wide
} // namespace sectionrunner

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
SOLVANTA_WIDE_END

#endif
