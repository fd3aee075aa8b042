#pragma once

#include <vector>

// Transforms of real sequences of any power-of-two length r >= 8, each through one complex
// SplitRadixFFT of r/2 points and the split step around it (realPostProcess / realPreProcess),
// so a real spectrum costs half of the complex transform of the same length.
//
// Layout of a half spectrum (r doubles, the layout of SplitRadixFFT::realTransform): a[0] the DC
// term, a[1] the Nyquist term, and for 1 <= k < r/2 a[2k] = sum x[j] cos(2 pi jk / r),
// a[2k+1] = +sum x[j] sin(2 pi jk / r): bin k of the e^(+) direction, the conjugate of the
// e^(-) analysis.
//
// Tables: the complex part reads a SplitRadixFFT table pair (ip, w with nw twiddles) that must
// already cover r doubles (r <= 4 nw); the split step reads the cosine table of a RealTransform
// object, built for the longest length it serves.
//
// Threads: an object is built on one thread and then only read; any number of threads may run
// transforms with it on their own data at once.
class RealTransform {
public:
    // Serves lengths up to maxLength (a power of two, at least 8).
    explicit RealTransform(int maxLength);

    int maxLength() const { return 4 * cosineCount_; }

    // Half spectrum of the r samples in a, in place (see the layout above). Unscaled.
    void forward(int r, double* a, const int* ip, int nw, const double* w) const;

    // The r samples whose forward() is the half spectrum in a, times r/2, in place:
    // a[j] = a[0]/2 + a[1]/2 (-1)^j + sum_{k=1}^{r/2-1} (a[2k] cos + a[2k+1] sin)(2 pi jk / r).
    void inverse(int r, double* a, const int* ip, int nw, const double* w) const;

private:
    int cosineCount_ = 0; // nc: the table serves every r <= 4 nc
    std::vector<double> cosines_;
};
