#pragma once

// The one query of the processor's instruction sets: what the wide kernels (the section
// runner's and the FFT's) may use. Read once, at the first call, which may come from a static
// constructor.
//
// Threads: any thread.
struct CpuFeatures {
    bool sse2 = false;
    bool avx2 = false;
    bool fma = false;
    bool avx512f = false;
};

const CpuFeatures& cpuFeatures() noexcept;
