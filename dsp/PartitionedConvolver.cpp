#include "PartitionedConvolver.h"

#include "SplitRadixFFT.h"

#include <algorithm>

// Layout of history, output and the kernels (the same indices in each):
// - [0..3], the first tap: kernel[0] = kernel[2] = h[0]; history[0..1] the last two left inputs,
//   history[2..3] the last two right inputs, used alternately by the parity of the position.
// - Level c occupies [4c, 8c) and holds the taps g[k] = h[c + k], k < c.
//   Direct levels (c <= kMaxDirectLevel), real values, left half then right half: kernel
//   [4c + k] and [6c + k] hold g[k] (the rest 0); history [4c + m] and [6c + m] the block being
//   filled; output [4c + i] and [6c + i] the outputs (i < c) and the tail (c <= i < 2c) of the
//   latest completed block.
//   FFT levels, 2c complex values: kernel is the forward transform of g padded with c zeros;
//   history holds the block (left in the real, right in the imaginary parts) in entries 0..c-1
//   and is transformed in place when the block completes; output as for the direct levels.
// Every level is fed the input delayed by one sample (the previous sample, from [0..3]); the
// c - 1 samples for which a block waits to complete make up the rest of the delay c of its taps.

namespace {

bool validSize(int size) {
    return size >= PartitionedConvolver::kMinSize && size <= PartitionedConvolver::kMaxSize &&
           (size & (size - 1)) == 0;
}

int log2Of(int n) {
    int b = 0;
    while ((1 << b) < n) ++b;
    return b;
}

// Linear convolution of one block of c samples with c taps; the previous block's tail is added
// to the first c outputs and the new tail replaces it.
void convolveDirect(int c, const double* blk, const double* g, double* out) {
    for (int i = 0; i < c; ++i) {
        double s = 0.0;
        for (int m = 0; m <= i; ++m) s += blk[m] * g[i - m];
        out[i] = s + out[c + i];
    }
    for (int i = c; i < 2 * c; ++i) {
        double s = 0.0;
        for (int m = i - c + 1; m < c; ++m) s += blk[m] * g[i - m];
        out[i] = s;
    }
}

} // namespace

PartitionedConvolver::PartitionedConvolver(int size) {
    if (!validSize(size)) return;
    const auto n = static_cast<size_t>(size);
    size_ = size;
    mask_ = size - 1;
    levels_ = log2Of(size);
    twiddles_.assign(2 * n, 0.0);
    bitReversal_.assign(n + 2, 0);
    history_.assign(4 * n, 0.0);
    output_.assign(4 * n, 0.0);
    // The largest level transforms 2N doubles: the tables for that are built here, once, so that
    // processing never runs on tables that are missing or being built.
    twiddleCount_ = size / 2;
    SplitRadixFFT::makeTwiddles(twiddleCount_, bitReversal_.data(), twiddles_.data());
    // The audio side starts on an all-zero kernel; the spare buffers are allocated by the first
    // kernels that need them.
    kernels_.back().assign(4 * n, 0.0);
    kernels_.publish();
    kernels_.take();
}

void PartitionedConvolver::setKernel(const double* h) {
    if (size_ == 0) return;
    std::vector<double>& k = kernels_.back();
    k.assign(4 * static_cast<size_t>(size_), 0.0);
    k[0] = k[2] = h[0];
    for (int c = 1; c < size_; c *= 2) {
        double* level = k.data() + 4 * c;
        if (c <= kMaxDirectLevel) {
            for (int i = 0; i < c; ++i) level[i] = level[2 * c + i] = h[c + i];
        } else {
            for (int i = 0; i < c; ++i) level[2 * i] = h[c + i];
            SplitRadixFFT::forward(4 * c, level, bitReversal_.data(), twiddleCount_,
                                   twiddles_.data());
        }
    }
    kernels_.publish();
}

const double* PartitionedConvolver::takeKernel() {
    kernels_.take();
    return kernels_.front().data();
}

void PartitionedConvolver::reset() {
    std::fill(history_.begin(), history_.end(), 0.0);
    std::fill(output_.begin(), output_.end(), 0.0);
    position_ = 0;
}

// Convolves the completed block of FFT level c: both channels in one complex transform (one
// real channel in the mono path, whose spectrum is then Hermitian), overlap-add of the tail.
template <bool Stereo> void PartitionedConvolver::convolveBlock(int c, const double* kernel) {
    double* blk = history_.data() + 4 * c;
    double* out = output_.data() + 4 * c;
    const double* spectrum = kernel + 4 * c;
    const int* ip = bitReversal_.data();
    const double* w = twiddles_.data();
    std::fill(blk + 2 * c, blk + 4 * c, 0.0);
    SplitRadixFFT::forward(4 * c, blk, ip, twiddleCount_, w);
    const double scale = 0.5 / c; // the inverse transform of 2c points gains 2c
    const int bins = Stereo ? 2 * c : c + 1;
    for (int b = 0; b < bins; ++b) {
        const double xr = blk[2 * b], xi = blk[2 * b + 1];
        const double kr = spectrum[2 * b], ki = spectrum[2 * b + 1];
        blk[2 * b] = (xr * kr - xi * ki) * scale;
        blk[2 * b + 1] = (xr * ki + xi * kr) * scale;
    }
    if (!Stereo) {
        for (int b = c + 1; b < 2 * c; ++b) {
            blk[2 * b] = blk[2 * (2 * c - b)];
            blk[2 * b + 1] = -blk[2 * (2 * c - b) + 1];
        }
    }
    SplitRadixFFT::inverse(4 * c, blk, ip, twiddleCount_, w);
    for (int i = 0; i < 2 * c; ++i) out[i] = blk[i] + out[2 * c + i];
    std::copy(blk + 2 * c, blk + 4 * c, out + 2 * c);
}

template <bool Stereo>
inline void PartitionedConvolver::step(double xL, double xR, double& outL, double& outR,
                                       const double* kernel) {
    double* hist = history_.data();
    double* out = output_.data();
    const uint32_t p = position_;
    const uint32_t cur = p & 1u, prev = cur ^ 1u;
    double yL = xL * kernel[0];
    double yR = Stereo ? xR * kernel[0] : 0.0;
    hist[cur] = xL;
    hist[2 + cur] = Stereo ? xR : 0.0;
    const double bL = hist[prev], bR = Stereo ? hist[2 + prev] : 0.0;

    uint32_t c = 1;
    int level = 0;
    for (; level < levels_ && c <= static_cast<uint32_t>(kMaxDirectLevel); ++level, c *= 2) {
        const uint32_t j = (p + c / 2 - 1) & (c - 1);
        double* left = hist + 4 * c;
        double* right = left + 2 * c;
        double* leftOut = out + 4 * c;
        double* rightOut = leftOut + 2 * c;
        left[j] = bL;
        right[j] = bR;
        if (j == c - 1) {
            const int ci = static_cast<int>(c);
            convolveDirect(ci, left, kernel + 4 * c, leftOut);
            if (Stereo)
                convolveDirect(ci, right, kernel + 6 * c, rightOut);
            else
                std::fill(rightOut, rightOut + 2 * c, 0.0);
        }
        const uint32_t next = (j + 1) & (c - 1);
        yL += leftOut[next];
        if (Stereo) yR += rightOut[next];
    }
    for (; level < levels_; ++level, c *= 2) {
        const uint32_t j = (p + c / 2 - 1) & (c - 1);
        double* blk = hist + 4 * c;
        blk[2 * j] = bL;
        blk[2 * j + 1] = bR;
        if (j == c - 1) convolveBlock<Stereo>(static_cast<int>(c), kernel);
        const double* levelOut = out + 4 * c + 2 * ((j + 1) & (c - 1));
        yL += levelOut[0];
        if (Stereo) yR += levelOut[1];
    }
    position_ = (p + 1) & static_cast<uint32_t>(mask_);
    outL = yL;
    outR = yR;
}

void PartitionedConvolver::processStereo(double inL, double inR, double* outL, double* outR) {
    if (size_ == 0) {
        *outL = *outR = 0.0;
        return;
    }
    step<true>(inL, inR, *outL, *outR, takeKernel());
}

void PartitionedConvolver::processMono(double in, double* out) {
    if (size_ == 0) {
        *out = 0.0;
        return;
    }
    double unused;
    step<false>(in, 0.0, *out, unused, takeKernel());
}

template <class Sample>
void PartitionedConvolver::processFrames(Sample* left, Sample* right, int numFrames) {
    if (size_ == 0) {
        std::fill(left, left + std::max(numFrames, 0), Sample(0));
        if (right) std::fill(right, right + std::max(numFrames, 0), Sample(0));
        return;
    }
    const double* kernel = takeKernel();
    double yL, yR;
    if (right) {
        for (int i = 0; i < numFrames; ++i) {
            step<true>(left[i], right[i], yL, yR, kernel);
            left[i] = static_cast<Sample>(yL);
            right[i] = static_cast<Sample>(yR);
        }
    } else {
        for (int i = 0; i < numFrames; ++i) {
            step<false>(left[i], 0.0, yL, yR, kernel);
            left[i] = static_cast<Sample>(yL);
        }
    }
}

void PartitionedConvolver::processBlock(double* left, double* right, int numFrames) {
    processFrames(left, right, numFrames);
}

void PartitionedConvolver::processBlock(float* left, float* right, int numFrames) {
    processFrames(left, right, numFrames);
}
