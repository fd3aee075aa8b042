#include "dsp/PartitionedConvolver.h"

#include "dsp/SplitRadixFFT.h"

#include <algorithm>
#include <cmath>

// Layout of the head (headHistory_, headOutput_ and the first 8 headTop doubles of a kernel
// buffer, the same indices in each):
// - Taps h[0 .. kDirectTaps) run as a direct-form FIR: kernel[j] = h[kDirectTaps - 1 - j];
//   direct_ holds the last kDirectTaps stereo inputs twice over, so that each output is one
//   contiguous dot product. headHistory_[0..1] hold the last two left inputs and [2..3] the
//   last two right ones, used alternately by the parity of the position.
// - Level c (c = kDirectTaps ... headTop) occupies [4c, 8c) and holds the taps h[c .. 2c):
//   kernel is the forward transform of those taps padded with c zeros (2c complex values);
//   history holds the block (left in the real, right in the imaginary parts) in entries 0..c-1
//   and is transformed in place when the block completes; output entries 0..c-1 are the outputs
//   of the latest completed block and c..2c-1 its tail.
// Every level and group is fed the input delayed by one sample (the previous sample, from
// headHistory_[0..3] or the ring); the samples for which a block waits make up the rest of its
// delay. After the head, a kernel buffer holds each group's two partition spectra.

namespace {

// Not M_PI: the Windows compiler's <cmath> leaves it out in strict C++17.
constexpr double kPi = 3.14159265358979323846;

bool validSize(int size) {
    return size >= PartitionedConvolver::kMinSize && size <= PartitionedConvolver::kMaxSize &&
           (size & (size - 1)) == 0;
}

int log2Of(int n) {
    int b = 0;
    while ((1 << b) < n) ++b;
    return b;
}

// y = sum_j g[j] x[j] over kDirectTaps stereo inputs (left, right interleaved), four partial
// sums per channel.
inline void dotStereo(const double* g, const double* x, double& yL, double& yR) {
    double l0 = 0, l1 = 0, l2 = 0, l3 = 0, r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    for (int j = 0; j < PartitionedConvolver::kDirectTaps; j += 4) {
        l0 += g[j] * x[2 * j];
        r0 += g[j] * x[2 * j + 1];
        l1 += g[j + 1] * x[2 * j + 2];
        r1 += g[j + 1] * x[2 * j + 3];
        l2 += g[j + 2] * x[2 * j + 4];
        r2 += g[j + 2] * x[2 * j + 5];
        l3 += g[j + 3] * x[2 * j + 6];
        r3 += g[j + 3] * x[2 * j + 7];
    }
    yL = (l0 + l1) + (l2 + l3);
    yR = (r0 + r1) + (r2 + r3);
}

// Work table sizes of SplitRadixFFT for nw twiddles: 2 + 2^floor(log2(nw) / 2) ints.
size_t bitReversalInts(int nw) {
    return 2 + (size_t{1} << (log2Of(nw) / 2));
}

} // namespace

PartitionedConvolver::PartitionedConvolver(int size) {
    if (!validSize(size)) return;
    size_ = size;
    mask_ = size - 1;
    headTop_ = std::min(kHeadLevel, size / 2);
    // The tables serve transforms of up to N points (2N doubles): the kernel design's inverse
    // transform runs on them. Built here, once, so that no transform runs on a table being built.
    twiddleCount_ = size / 2;
    twiddles_.assign(static_cast<size_t>(twiddleCount_), 0.0);
    bitReversal_.assign(bitReversalInts(twiddleCount_), 0);
    SplitRadixFFT::makeTwiddles(twiddleCount_, bitReversal_.data(), twiddles_.data());
    const auto head = 8 * static_cast<size_t>(headTop_);
    headHistory_.assign(head, 0.0);
    headOutput_.assign(head, 0.0);
    direct_.assign(4 * static_cast<size_t>(kDirectTaps), 0.0);
    kernelDoubles_ = head;
    int twiddlePoints = 0;
    for (int s = kHeadLevel; 4 * s <= size; s *= 2) {
        groups_.emplace_back(s);
        groupKernel_.push_back(kernelDoubles_);
        kernelDoubles_ += groups_.back().kernelDoubles();
        releaseDelay_ = std::max(releaseDelay_, groups_.back().productSpan());
        if (groups_.back().isSplit()) twiddlePoints = groups_.back().points();
    }
    if (!groups_.empty()) {
        ring_.assign(static_cast<size_t>(size), 0.0); // N/2 stereo entries: 2s of the largest
        tables_.ring = ring_.data();
        tables_.ringMask = static_cast<uint32_t>(size / 2 - 1);
        // A block's outputs are added up to 3s - 1 samples ahead of their time: N entries.
        sums_.assign(2 * static_cast<size_t>(size), 0.0);
        tables_.sums = sums_.data();
        tables_.sumsMask = static_cast<uint32_t>(size - 1);
    }
    if (twiddlePoints > 0) {
        const auto half = static_cast<size_t>(twiddlePoints / 2);
        stageTwiddles_.resize(2 * half);
        const double step = -2.0 * kPi / twiddlePoints;
        for (size_t k = 0; k < half; ++k) {
            stageTwiddles_[2 * k] = std::cos(step * static_cast<double>(k));
            stageTwiddles_[2 * k + 1] = std::sin(step * static_cast<double>(k));
        }
        tables_.twiddles = stageTwiddles_.data();
        tables_.twiddlePoints = twiddlePoints;
    }
    tables_.ip = bitReversal_.data();
    tables_.nw = twiddleCount_;
    tables_.w = twiddles_.data();
    // The audio side starts on an all-zero kernel.
    kernels_ = std::make_unique<ConvolverKernelSlots>(kernelDoubles_, releaseDelay_);
}

void PartitionedConvolver::buildHeadKernel(const double* h, double* k) {
    for (int j = 0; j < kDirectTaps; ++j) k[j] = h[kDirectTaps - 1 - j];
    for (int c = kDirectTaps; c <= headTop_; c *= 2) {
        double* level = k + 4 * c;
        for (int i = 0; i < c; ++i) level[2 * i] = h[c + i];
        SplitRadixFFT::forward(4 * c, level, bitReversal_.data(), twiddleCount_, twiddles_.data());
    }
}

void PartitionedConvolver::setKernel(const double* h) {
    if (size_ == 0) return;
    const int slot = kernels_->beginWrite();
    std::vector<double>& k = kernels_->buffer(slot);
    // The groups write every double of their spectra; only the head's padding needs the zeros.
    if (k.size() != kernelDoubles_)
        k.assign(kernelDoubles_, 0.0);
    else
        std::fill(k.begin(), k.begin() + 8 * static_cast<std::ptrdiff_t>(headTop_), 0.0);
    buildHeadKernel(h, k.data());
    if (!groups_.empty() && scratch_.empty()) {
        size_t scratch = 0;
        for (const ConvolverGroup& g : groups_) scratch = std::max(scratch, g.scratchDoubles());
        scratch_.assign(scratch, 0.0);
    }
    for (size_t g = 0; g < groups_.size(); ++g)
        groups_[g].buildKernel(h, k.data() + groupKernel_[g], scratch_.data(), tables_);
    kernels_->publish(slot);
}

size_t PartitionedConvolver::memoryBytes() const {
    auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    size_t b = bytes(twiddles_) + bytes(bitReversal_) + bytes(headHistory_) + bytes(headOutput_) +
               bytes(direct_) + bytes(ring_) + bytes(sums_) + bytes(stageTwiddles_) +
               bytes(groupKernel_) + bytes(scratch_);
    for (const ConvolverGroup& g : groups_) b += g.bytes();
    b += groups_.capacity() * sizeof(ConvolverGroup);
    if (kernels_) b += kernels_->bytes() + sizeof(ConvolverKernelSlots);
    return b;
}

size_t PartitionedConvolver::trimControlSide() {
    size_t freed = scratch_.capacity() * sizeof(double);
    std::vector<double>().swap(scratch_);
    if (kernels_) freed += kernels_->trimSpare();
    return freed;
}

size_t PartitionedConvolver::reset() {
    if (clean_) return 0;
    size_t cleared = 0;
    for (std::vector<double>* v : {&headHistory_, &headOutput_, &direct_, &ring_, &sums_}) {
        std::fill(v->begin(), v->end(), 0.0);
        cleared += v->size();
    }
    for (ConvolverGroup& g : groups_) cleared += g.reset();
    position_ = 0;
    clean_ = true;
    return cleared;
}

void PartitionedConvolver::touchAudioMemory() const {
    constexpr size_t kLine = 64 / sizeof(double);
    double sum = 0.0;
    auto touch = [&sum](const double* p, size_t n) {
        for (size_t i = 0; i < n; i += kLine) sum += p[i];
    };
    for (const std::vector<double>* v :
         {&headHistory_, &headOutput_, &direct_, &ring_, &sums_, &twiddles_, &stageTwiddles_})
        touch(v->data(), v->size());
    for (const ConvolverGroup& g : groups_) g.touchState(touch);
    if (kernels_)
        for (int slot = 0; slot < ConvolverKernelSlots::kSlots; ++slot) {
            const std::vector<double>& k = kernels_->buffer(slot);
            touch(k.data(), k.size());
        }
    // Kept, so that the reads are not left out.
    volatile double sink = sum;
    static_cast<void>(sink);
}

// Convolves the completed block of head FFT level c: both channels in one complex transform (one
// real channel in the mono path, whose spectrum is then Hermitian), overlap-add of the tail.
template <bool Stereo> void PartitionedConvolver::convolveHeadBlock(int c, const double* kernel) {
    double* blk = headHistory_.data() + 4 * c;
    double* out = headOutput_.data() + 4 * c;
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
    work_ += static_cast<uint64_t>(2 * c * (log2Of(2 * c) + 1));
}

template <bool Stereo>
inline void PartitionedConvolver::step(double xL, double xR, double& outL, double& outR) {
    kernels_->poll();
    const double* kernel = kernels_->active();
    double* hist = headHistory_.data();
    double* out = headOutput_.data();
    const uint32_t p = position_;
    const uint32_t cur = p & 1u, prev = cur ^ 1u;
    hist[cur] = xL;
    hist[2 + cur] = Stereo ? xR : 0.0;
    const double bL = hist[prev], bR = Stereo ? hist[2 + prev] : 0.0;
    // The direct taps: input t at slot t and slot t + kDirectTaps of the doubled history.
    const uint32_t slot = p & static_cast<uint32_t>(kDirectTaps - 1);
    double* d = direct_.data();
    d[2 * slot] = d[2 * (slot + kDirectTaps)] = xL;
    d[2 * slot + 1] = d[2 * (slot + kDirectTaps) + 1] = Stereo ? xR : 0.0;
    double yL, yR;
    dotStereo(kernel, d + 2 * (slot + 1), yL, yR);

    const auto top = static_cast<uint32_t>(headTop_);
    uint32_t c = kDirectTaps;
    for (; c <= top; c *= 2) {
        const uint32_t j = (p + c / 2 - 1) & (c - 1);
        double* blk = hist + 4 * c;
        blk[2 * j] = bL;
        blk[2 * j + 1] = bR;
        if (j == c - 1) convolveHeadBlock<Stereo>(static_cast<int>(c), kernel);
        const double* levelOut = out + 4 * c + 2 * ((j + 1) & (c - 1));
        yL += levelOut[0];
        if (Stereo) yR += levelOut[1];
    }
    if (!groups_.empty()) {
        double* entry = ring_.data() + 2 * (p & tables_.ringMask);
        entry[0] = xL;
        entry[1] = Stereo ? xR : 0.0;
        for (size_t g = 0; g < groups_.size(); ++g)
            groups_[g].step(p, tables_, kernel + groupKernel_[g], work_);
        double* sum = sums_.data() + 2 * (p & tables_.sumsMask);
        yL += sum[0];
        if (Stereo) yR += sum[1];
        sum[0] = sum[1] = 0.0;
    }
    kernels_->tick();
    position_ = (p + 1) & static_cast<uint32_t>(mask_);
    outL = yL;
    outR = yR;
}

void PartitionedConvolver::processStereo(double inL, double inR, double* outL, double* outR) {
    if (size_ == 0) {
        *outL = *outR = 0.0;
        return;
    }
    clean_ = false;
    step<true>(inL, inR, *outL, *outR);
}

void PartitionedConvolver::processMono(double in, double* out) {
    if (size_ == 0) {
        *out = 0.0;
        return;
    }
    clean_ = false;
    double unused;
    step<false>(in, 0.0, *out, unused);
}

template <class Sample>
void PartitionedConvolver::processFrames(Sample* left, Sample* right, int numFrames) {
    if (size_ == 0) {
        std::fill(left, left + std::max(numFrames, 0), Sample(0));
        if (right) std::fill(right, right + std::max(numFrames, 0), Sample(0));
        return;
    }
    if (numFrames > 0) clean_ = false;
    double yL, yR;
    if (right) {
        for (int i = 0; i < numFrames; ++i) {
            step<true>(left[i], right[i], yL, yR);
            left[i] = static_cast<Sample>(yL);
            right[i] = static_cast<Sample>(yR);
        }
    } else {
        for (int i = 0; i < numFrames; ++i) {
            step<false>(left[i], 0.0, yL, yR);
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
