// The SSE2 path of SplitRadixFFT: one complex value per register. SSE2 is part of every x86-64
// CPU, so this file needs no compile options of its own.
#include "dsp/SplitRadixFFTKernels.h"
#include "dsp/SplitRadixFFTPaths.h"

namespace SplitRadixFFT {
namespace {

void forwardSse2(int n, double* a, const int* ip, int nw, const double* w) {
    transform<true, V1>(n, a, ip, nw, w);
}

void inverseSse2(int n, double* a, const int* ip, int nw, const double* w) {
    transform<false, V1>(n, a, ip, nw, w);
}

void realPostSse2(int n, double* a, int nc, const double* c) {
    realStepPlain<true>(n, a, nc, c);
}

void realPreSse2(int n, double* a, int nc, const double* c) {
    realStepPlain<false>(n, a, nc, c);
}

} // namespace

namespace detail {
extern const Path kSse2Path = {forwardSse2, inverseSse2, realPostSse2, realPreSse2};
} // namespace detail
} // namespace SplitRadixFFT
