#pragma once

// The kernels compiled for wider instruction sets (SectionRunnerAvx2.cpp,
// SectionRunnerAvx512.cpp). Call them only where the processor has the instruction set.

#include "dsp/SectionRunner.h"

namespace sectionrunner {
namespace wide {

#if defined(__GNUC__) && defined(__x86_64__)
constexpr bool kHaveAvx2 = true;
constexpr bool kHaveAvx512 = true;
#else
constexpr bool kHaveAvx2 = false;
constexpr bool kHaveAvx512 = false;
#endif

void runAvx2(const LaneSpan& lanes, float* const* buffers, int numFrames);
void runAvx2(const LaneSpan& lanes, double* const* buffers, int numFrames);
// The plain loop in the fused order with the processor's fused multiply-add: the reference of
// the AVX2 kernel, where it runs.
void runPlainFused(const LaneSpan& lanes, float* const* buffers, int numFrames);
void runPlainFused(const LaneSpan& lanes, double* const* buffers, int numFrames);
void runAvx512(const LaneSpan& lanes, float* const* buffers, int numFrames);
void runAvx512(const LaneSpan& lanes, double* const* buffers, int numFrames);

} // namespace wide
} // namespace sectionrunner
