// The AVX2 path of ThickLineRaster's body routine: eight float lanes, compiled for AVX2
// (dsp/WideTarget.h) and called only once the processor has been seen to support it. No fused
// multiply-adds, so that it gives the plain routine's bytes.
#include "gui/ThickLineBodyPaths.h"

#if defined(__GNUC__) && defined(__x86_64__)

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/WideTarget.h"

SOLVANTA_WIDE_BEGIN("avx2")

#include "gui/ThickLineBodyKernel.h"

namespace thicklinebody {
namespace {

// The lane operations that fillRows is instantiated with. It holds no state, so the eight-wide
// path and any other set share one algorithm and differ only in these calls.
struct Avx2 {
    using V = __m256;
    using I = __m256i;
    static constexpr int kLanes = 8;
    static V set(float v) { return _mm256_set1_ps(v); }
    static I seti(int v) { return _mm256_set1_epi32(v); }
    // Lane i holds i, lowest lane first, so seti(x) plus iota() numbers eight consecutive columns
    // x .. x + 7.
    static I iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static V add(V a, V b) { return _mm256_add_ps(a, b); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V div(V a, V b) { return _mm256_div_ps(a, b); }
    static V min(V a, V b) { return _mm256_min_ps(a, b); }
    static V max(V a, V b) { return _mm256_max_ps(a, b); }
    // Comparisons yield a mask of all ones or all zeros per lane. These are ordered predicates, so
    // a lane holding a NaN compares false.
    static V lt(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
    static V gt(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GT_OS); }
    static V eq(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
    static V ge(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GE_OS); }
    static V le(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LE_OS); }
    // The blend takes its second operand where the mask's sign bit is set, hence no before yes.
    // Only that top bit of each lane counts.
    static V select(V mask, V yes, V no) { return _mm256_blendv_ps(no, yes, mask); }
    static V band(V a, V b) { return _mm256_and_ps(a, b); }
    static V bor(V a, V b) { return _mm256_or_ps(a, b); }
    // The complement falls on the first operand: ~a & b. Swapping the arguments changes the
    // result.
    static V bandnot(V a, V b) { return _mm256_andnot_ps(a, b); }
    static V bxor(V a, V b) { return _mm256_xor_ps(a, b); }
    static I iadd(I a, I b) { return _mm256_add_epi32(a, b); }
    static I isub(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I iand(I a, I b) { return _mm256_and_si256(a, b); }
    static I ior(I a, I b) { return _mm256_or_si256(a, b); }
    static I iandnot(I a, I b) { return _mm256_andnot_si256(a, b); }
    static I igt(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
    // AVX2 has no integer less-than, so this is greater-than with the operands swapped.
    static I ilt(I a, I b) { return _mm256_cmpgt_epi32(b, a); }
    // The count travels in a vector register, so n need not be a compile-time constant. Zeros are
    // shifted in from the top.
    static I srl(I a, int n) { return _mm256_srl_epi32(a, _mm_cvtsi32_si128(n)); }
    static V toFloat(I a) { return _mm256_cvtepi32_ps(a); }
    // Rounds towards zero, as a C++ cast does: 2.9 gives 2 and -2.9 gives -2. A NaN or a value
    // beyond int gives 0x80000000.
    static I truncate(V a) { return _mm256_cvttps_epi32(a); }
    static V asFloat(I a) { return _mm256_castsi256_ps(a); }
    static I asInt(V a) { return _mm256_castps_si256(a); }
    // Bit i is the sign of lane i, so a comparison mask true in all eight lanes gives 0xFF and one
    // true nowhere gives 0.
    static int signs(V a) { return _mm256_movemask_ps(a); }
    // Writes eight ints, and the address must be 32-byte aligned or the store faults.
    static void storei(int* to, I a) { _mm256_store_si256(reinterpret_cast<I*>(to), a); }
};

} // namespace

void fillRowsAvx2(const ThickLineRaster::Plane& plane, const ThickLineRaster::Point (&c)[4],
                  const float (&slope)[4], const ThickLineRaster::Paint& p, int r0, int r1,
                  RowFill plainRow) {
    fillRows<Avx2>(plane, c, slope, p, r0, r1, plainRow);
}

} // namespace thicklinebody

SOLVANTA_WIDE_END

#endif
