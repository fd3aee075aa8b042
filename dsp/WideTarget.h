#pragma once

// The one way a file is compiled for a wider instruction set than the build's own (x86-64, so
// SSE2): the functions defined between SOLVANTA_WIDE_BEGIN("avx2,fma") and SOLVANTA_WIDE_END are
// compiled for that set, the rest of the build is not. Put the switch after the standard headers
// and before this project's kernel header, whose functions have internal linkage, so that no
// code built for the wider set ever stands in for another file's. Such code runs only once
// cpuFeatures (dsp/CpuFeatures.h) has seen the set. The intrinsics are included here, before
// the switch: both GCC and clang let a function of the matching target call them.
#include <immintrin.h>

#define SOLVANTA_PRAGMA(text) _Pragma(#text)
// GCC takes the switch as a pragma; clang ignores that pragma and takes an attribute instead.
#if defined(__clang__)
#define SOLVANTA_WIDE_BEGIN(isa)                                                                   \
    SOLVANTA_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define SOLVANTA_WIDE_END SOLVANTA_PRAGMA(clang attribute pop)
#else
#define SOLVANTA_WIDE_BEGIN(isa) SOLVANTA_PRAGMA(GCC push_options) SOLVANTA_PRAGMA(GCC target(isa))
#define SOLVANTA_WIDE_END SOLVANTA_PRAGMA(GCC pop_options)
#endif
