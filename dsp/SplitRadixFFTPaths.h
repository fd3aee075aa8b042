#pragma once

// The instruction-set paths of SplitRadixFFT, one source file each (SplitRadixFFTSse2.cpp,
// SplitRadixFFTAvx2.cpp, the latter compiled for AVX2). Internal to the transforms; callers use
// SplitRadixFFT.h. The tables are constant-initialised, so they may be read from any thread and
// from static constructors.
namespace SplitRadixFFT {
namespace detail {

struct Path {
    void (*forward)(int n, double* a, const int* ip, int nw, const double* w);
    void (*inverse)(int n, double* a, const int* ip, int nw, const double* w);
    void (*realPostProcess)(int n, double* a, int nc, const double* c);
    void (*realPreProcess)(int n, double* a, int nc, const double* c);
};

extern const Path kPlainPath;
extern const Path kSse2Path;
extern const Path kAvx2Path;

} // namespace detail
} // namespace SplitRadixFFT
