/*
 * Runs a real transform as a half-length complex one plus a split step, packing the real DC and
 * Nyquist terms into the first two doubles.
 */
#include "dsp/RealTransform.h"

#include "dsp/SplitRadixFFT.h"

#include <algorithm>

RealTransform::RealTransform(int maxLength) {
    cosineCount_ = std::max(maxLength, 8) / 4;
    cosines_.assign(static_cast<size_t>(cosineCount_), 0.0);
    // makeCosines records the count in ip[1] of the table pair it is given; ours lives here.
    int ip[2] = {0, 0};
    SplitRadixFFT::makeCosines(cosineCount_, ip, cosines_.data());
}

void RealTransform::forward(int r, double* a, const int* ip, int nw, const double* w) const {
    SplitRadixFFT::inverse(r, a, ip, nw, w);
    SplitRadixFFT::realPostProcess(r, a, cosineCount_, cosines_.data());
    // Taken before a[0] is overwritten, since both results need the old pair.
    const double nyquist = a[0] - a[1];
    a[0] += a[1];
    a[1] = nyquist;
}

void RealTransform::inverse(int r, double* a, const int* ip, int nw, const double* w) const {
    // Undoes the packing in forward: DC 10 and Nyquist 2 become 6 and 4.
    a[1] = 0.5 * (a[0] - a[1]);
    a[0] -= a[1];
    SplitRadixFFT::realPreProcess(r, a, cosineCount_, cosines_.data());
    SplitRadixFFT::forward(r, a, ip, nw, w);
}
