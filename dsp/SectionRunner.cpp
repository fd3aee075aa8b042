/*
 * Sends a block of audio to one of the section kernels, chosen for the processor and held in a
 * single atomic. At start-up the widest kernel that detect accepts goes into gKernel; run loads it
 * once per call and hands lanes and buffers to the matching loop. forceKernel stores nothing that
 * detect refuses, so dispatch can enter the AVX2 and AVX-512 kernels without testing the processor
 * again. The two-lane operations that the shared loop template needs for SSE2 are defined here
 * too.
 */
#include "dsp/SectionRunner.h"

#include "dsp/CpuFeatures.h"
#include "dsp/SectionKernel.h"
#include "dsp/SectionRunnerWide.h"

#include <atomic>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sectionrunner {
namespace {

// A type of this file's own: the loop compiled here for any x86-64 is never taken for the one
// the AVX2 file compiles (the template's instances differ by it).
struct LibraryFma {
    double operator()(double a, double b, double c) const { return std::fma(a, b, c); }
};

#if defined(__SSE2__)
// Two lanes: one section of both channels.
struct Sse2 {
    using T = __m128d;
    using M = __m128d;
    static constexpr int kWidth = 2;
    static constexpr bool kCoefsInMemory = false;
    static constexpr bool kSettledLoop = false;
    static constexpr bool kFused = false;
    static T zero() { return _mm_setzero_pd(); }
    static T splat(double a) { return _mm_set1_pd(a); }
    static T loadu(const double* p) { return _mm_loadu_pd(p); }
    static void storeu(double* p, T a) { _mm_storeu_pd(p, a); }
    static T add(T a, T b) { return _mm_add_pd(a, b); }
    static T sub(T a, T b) { return _mm_sub_pd(a, b); }
    static T mul(T a, T b) { return _mm_mul_pd(a, b); }
    static T max(T a, T b) { return _mm_max_pd(a, b); }
    // An ordered comparison: a lane with a NaN on either side gives false, whatever the name
    // suggests.
    static M notLess(T a, T b) { return _mm_cmpge_pd(a, b); }
    static M both(M a, M b) { return _mm_and_pd(a, b); }
    static T select(M m, T a, T b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
    static M invert(M m) { return _mm_xor_pd(m, _mm_castsi128_pd(_mm_set1_epi32(-1))); }
    // Clearing the sign bit compares |a| with b, so -3 is at least 2; a NaN gives false.
    static M atLeast(T a, T b) { return _mm_cmpge_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), a), b); }
    static M either(M a, M b) { return _mm_or_pd(a, b); }
    static bool allSet(M m) { return _mm_movemask_pd(m) == 3; }
    static T roundToFloat(T a) { return _mm_cvtps_pd(_mm_cvtpd_ps(a)); }
    // One vector holds exactly one section of both channels, so moving along by a section yields
    // the whole previous vector and the second argument plays no part.
    static T shiftIn(T prev, T) { return prev; }
    static T firstIn(T, double in0, double in1) { return _mm_set_pd(in1, in0); }
    static M maskOf(unsigned bits) {
        // Negating a bit gives 0 or -1, which is all ones, and the high lane is written first:
        // bits = 2 sets lane 1 and clears lane 0.
        return _mm_castsi128_pd(_mm_set_epi64x(-static_cast<long long>((bits >> 1) & 1),
                                               -static_cast<long long>(bits & 1)));
    }
};
#endif

bool detect(Kernel kernel) {
    const CpuFeatures& cpu = cpuFeatures();
    switch (kernel) {
    case Kernel::Plain:
    case Kernel::PlainFused:
        return true;
    case Kernel::Sse2:
#if defined(__SSE2__)
        return cpu.sse2;
#else
        return false;
#endif
    case Kernel::Avx2:
        // Both flags are needed because the kernel is compiled for AVX2 and FMA together; the
        // constant rules it out in builds that lack it.
        return wide::kHaveAvx2 && cpu.avx2 && cpu.fma;
    case Kernel::Avx512:
        return wide::kHaveAvx512 && cpu.avx512f;
    }
    return false;
}

Kernel widest() {
    const Kernel order[] = {Kernel::Avx512, Kernel::Avx2, Kernel::Sse2};
    for (Kernel k : order)
        if (detect(k)) return k;
    return Kernel::Plain;
}

// Chosen before main and changed only by forceKernel: a relaxed load on the audio thread.
std::atomic<int> gKernel{static_cast<int>(widest())};

template <class Sample>
void dispatch(const LaneSpan& lanes, Sample* const* buffers, int numFrames) {
    if (numFrames <= 0) return;
    switch (static_cast<Kernel>(gKernel.load(std::memory_order_relaxed))) {
    case Kernel::Avx512:
        wide::runAvx512(lanes, buffers, numFrames);
        return;
    case Kernel::Avx2:
        wide::runAvx2(lanes, buffers, numFrames);
        return;
#if defined(__SSE2__)
    case Kernel::Sse2:
        // Four vectors of two lanes make a group of 8 lanes, four sections of both channels, with
        // a skew of one round.
        kernel::runGroups<Sse2, 4, 1>(lanes, buffers, numFrames);
        return;
#endif
    case Kernel::PlainFused:
        // Where the fused kernel runs, its reference takes the instruction itself: a library's
        // fma need not round once (a Windows runtime's does not).
        if (detect(Kernel::Avx2))
            wide::runPlainFused(lanes, buffers, numFrames);
        else
            kernel::plainLoop<true>(lanes, buffers, numFrames, LibraryFma{});
        return;
    default:
        kernel::plainLoop<false>(lanes, buffers, numFrames, LibraryFma{});
        return;
    }
}

} // namespace

Kernel plainOf(Kernel kernel) {
    // AVX-512 belongs with Plain, since its kernel rounds each multiplication and addition
    // separately; of the vector kernels only AVX2 fuses them.
    return kernel == Kernel::Avx2 || kernel == Kernel::PlainFused ? Kernel::PlainFused
                                                                  : Kernel::Plain;
}

bool supported(Kernel kernel) {
    return detect(kernel);
}

Kernel activeKernel() {
    return static_cast<Kernel>(gKernel.load(std::memory_order_relaxed));
}

bool forceKernel(Kernel kernel) {
    if (!detect(kernel)) return false;
    gKernel.store(static_cast<int>(kernel), std::memory_order_relaxed);
    return true;
}

void run(const LaneSpan& lanes, float* const* buffers, int numFrames) {
    dispatch(lanes, buffers, numFrames);
}
void run(const LaneSpan& lanes, double* const* buffers, int numFrames) {
    dispatch(lanes, buffers, numFrames);
}

} // namespace sectionrunner
