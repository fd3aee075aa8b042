#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define SOLVANTA_HAS_MXCSR 1
#endif

// Sets flush-to-zero and denormals-are-zero for the scope of one audio block and restores the
// caller's mode afterwards: the host's thread may run other code that expects IEEE behaviour,
// while denormal samples in the filters' and convolvers' tails would cost tens of times the
// normal time per operation.
//
// Threads: the audio thread (the mode is per thread).
class DenormalGuard {
public:
#ifdef SOLVANTA_HAS_MXCSR
    DenormalGuard() noexcept : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
    }
    ~DenormalGuard() {
        _mm_setcsr(saved_);
    }
#else
    DenormalGuard() noexcept = default;
#endif
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#ifdef SOLVANTA_HAS_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000;      // MXCSR bit 15
    static constexpr unsigned kDenormalsAreZero = 0x0040; // MXCSR bit 6
    unsigned saved_;
#endif
};
