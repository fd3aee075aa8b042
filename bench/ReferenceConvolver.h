/*
 * Filters stereo samples in place with no added delay: the head tap acts at once, and the later
 * taps come from levels fed with the input one sample late. Small levels are summed directly;
 * larger ones go through one complex transform with left as the real and right as the imaginary
 * part. All levels share one position counter, and the output is silent until setKernel has run.
 */
#pragma once

// The convolver's former schedule, kept as the benchmarks' reference: partitions of 1, 1, 2, 4,
// ... N/2 taps, each level's block convolved whole at the sample at which it completes (level c
// at the positions c/2 mod c), so the largest level's forward and inverse transform of N points
// fall on one sample. Stereo, one fixed kernel; the arithmetic of the levels is the former
// code's.
#include "dsp/SplitRadixFFT.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace benchref {

// Level c owns doubles 4c to 8c - 1 of the history, output and kernel arrays, so levels never
// overlap and the largest, c = n/2, ends exactly at 4n. The index masks need n to be a power of
// two.
class ReferenceConvolver {
public:
    explicit ReferenceConvolver(int n)
        : n_(n), twiddles_(2 * static_cast<size_t>(n)), ip_(static_cast<size_t>(n) + 2),
          history_(4 * static_cast<size_t>(n)), output_(4 * static_cast<size_t>(n)),
          kernel_(4 * static_cast<size_t>(n)) {
        while ((1 << levels_) < n) ++levels_;
        SplitRadixFFT::makeTwiddles(n / 2, ip_.data(), twiddles_.data());
    }

    // Reads n taps; level c takes h[c] to h[2c - 1]. History and pending tails are kept, so tails
    // made with the former kernel still sound after a change.
    void setKernel(const double* h) {
        std::fill(kernel_.begin(), kernel_.end(), 0.0);
        kernel_[0] = kernel_[2] = h[0];
        for (int c = 1; c < n_; c *= 2) {
            double* level = kernel_.data() + 4 * c;
            if (c <= kMaxDirect) {
                for (int i = 0; i < c; ++i) level[i] = level[2 * c + i] = h[c + i];
            } else {
                // The odd slots and the upper half stay zero: the taps are real, and the padding
                // to 2c points keeps the product from wrapping round.
                for (int i = 0; i < c; ++i) level[2 * i] = h[c + i];
                SplitRadixFFT::forward(4 * c, level, ip_.data(), n_ / 2, twiddles_.data());
            }
        }
    }

    void processBlock(double* left, double* right, int frames) {
        for (int i = 0; i < frames; ++i) step(left[i], right[i]);
    }

private:
    static constexpr int kMaxDirect = 16;

    static void direct(int c, const double* blk, const double* g, double* out) {
        for (int i = 0; i < c; ++i) {
            double s = 0.0;
            for (int m = 0; m <= i; ++m) s += blk[m] * g[i - m];
            out[i] = s + out[c + i];
        }
        // Must follow the first loop, which still reads the previous block's tail from these
        // slots.
        for (int i = c; i < 2 * c; ++i) {
            double s = 0.0;
            for (int m = i - c + 1; m < c; ++m) s += blk[m] * g[i - m];
            out[i] = s;
        }
    }

    void convolveBlock(int c) {
        double* blk = history_.data() + 4 * c;
        double* out = output_.data() + 4 * c;
        const double* spectrum = kernel_.data() + 4 * c;
        // The last inverse transform left its results here; step refills only the lower half.
        std::fill(blk + 2 * c, blk + 4 * c, 0.0);
        SplitRadixFFT::forward(4 * c, blk, ip_.data(), n_ / 2, twiddles_.data());
        // Undoes the gain of 2c from the transform pair.
        const double scale = 0.5 / c;
        for (int b = 0; b < 2 * c; ++b) {
            const double xr = blk[2 * b], xi = blk[2 * b + 1];
            const double kr = spectrum[2 * b], ki = spectrum[2 * b + 1];
            blk[2 * b] = (xr * kr - xi * ki) * scale;
            blk[2 * b + 1] = (xr * ki + xi * kr) * scale;
        }
        SplitRadixFFT::inverse(4 * c, blk, ip_.data(), n_ / 2, twiddles_.data());
        for (int i = 0; i < 2 * c; ++i) out[i] = blk[i] + out[2 * c + i];
        std::copy(blk + 2 * c, blk + 4 * c, out + 2 * c);
    }

    void step(double& xl, double& xr) {
        double* hist = history_.data();
        double* out = output_.data();
        const uint32_t p = position_, cur = p & 1u, prev = cur ^ 1u;
        double yl = xl * kernel_[0], yr = xr * kernel_[0];
        hist[cur] = xl;
        hist[2 + cur] = xr;
        const double bl = hist[prev], br = hist[2 + prev];
        uint32_t c = 1;
        int level = 0;
        for (; level < levels_ && c <= kMaxDirect; ++level, c *= 2) {
            // For c = 4, the block completes at p = 2, 6, 10; at p = 6 it holds inputs 2 to 5, and
            // output 0, read at once, starts with input 2 times h[4].
            const uint32_t j = (p + c / 2 - 1) & (c - 1);
            double* left = hist + 4 * c;
            double* right = left + 2 * c;
            double* leftOut = out + 4 * c;
            double* rightOut = leftOut + 2 * c;
            left[j] = bl;
            right[j] = br;
            if (j == c - 1) {
                direct(static_cast<int>(c), left, kernel_.data() + 4 * c, leftOut);
                direct(static_cast<int>(c), right, kernel_.data() + 6 * c, rightOut);
            }
            const uint32_t next = (j + 1) & (c - 1);
            yl += leftOut[next];
            yr += rightOut[next];
        }
        for (; level < levels_; ++level, c *= 2) {
            const uint32_t j = (p + c / 2 - 1) & (c - 1);
            double* blk = hist + 4 * c;
            blk[2 * j] = bl;
            blk[2 * j + 1] = br;
            if (j == c - 1) convolveBlock(static_cast<int>(c));
            const double* levelOut = out + 4 * c + 2 * ((j + 1) & (c - 1));
            yl += levelOut[0];
            yr += levelOut[1];
        }
        // Wrapping at n leaves every level's phase intact, as each c divides n.
        position_ = (p + 1) & static_cast<uint32_t>(n_ - 1);
        xl = yl;
        xr = yr;
    }

    int n_;
    int levels_ = 0;
    uint32_t position_ = 0;
    std::vector<double> twiddles_;
    std::vector<int> ip_;
    std::vector<double> history_, output_, kernel_;
};

} // namespace benchref
