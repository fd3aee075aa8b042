#pragma once

#include "dsp/ConvolverGroup.h"
#include "dsp/ConvolverKernelSlots.h"

#include <cstdint>
#include <memory>
#include <vector>

// Zero-latency FIR convolution of one stereo (or mono) stream with a kernel of N taps, N a power
// of two from kMinSize to kMaxSize. The output of a sample already holds h[0] times that very
// sample. Both channels share each transform, left in the real parts and right in the imaginary
// parts.
//
// Partitions. The head covers taps h[0 .. 2B) with B = kHeadLevel: the first kDirectTaps as a
// direct-form FIR, then levels of c taps (c = kDirectTaps, ... B), each block convolved through
// one small transform at the sample at which it completes (level c completes at the positions
// p = c/2 (mod c), so no two of them fall on one sample). The rest of the kernel is
// cut into pairs of partitions of s taps, h[2s .. 3s) and h[3s .. 4s) for s = B, 2B, ... N/4
// (ConvolverGroup): a block of s samples that completes at T is needed only from T + s on, so
// its transforms and products are spread over the s samples in between, in units of bounded
// cost; no sample carries more than one unit per group. Sizes below 4B use the head alone.
//
// Kernel hand-over. setKernel builds the partitioned kernel (the partition spectra included) on
// the calling thread and publishes it lock-free (ConvolverKernelSlots). The audio thread takes
// it at the start of the first sample it processes after the publication. History and overlap
// tails stay across a change: outputs already computed keep the old kernel's share, every block
// whose product starts from then on uses the new kernel, and from the (N - 2)-th sample after
// the take-over on (the take-over sample counting as 0) the output is exactly the convolution
// with the new kernel. A product in progress finishes with the kernel it started with, which
// therefore stays in use for up to kernelReleaseDelay() samples; a kernel published within
// that time after a take-over is taken over when it ends.
//
// Threads:
// - constructor, destructor: while no audio thread uses the object;
// - setKernel: one control thread at a time; never the audio thread (it runs FFTs and allocates
//   the first time each kernel buffer is used);
// - processStereo, processMono, processBlock, reset: the audio thread (or any one thread while
//   no audio runs); they allocate nothing, lock nothing, make no system calls;
// - getSize, twiddles, bitReversal, twiddleCount, kernelReleaseDelay: any thread. The FFT tables
//   are built for N points in the constructor and never written again, so any thread may run
//   transforms of up to 2N doubles on them (SplitRadixFFT::forward / inverse with
//   twiddleCount());
// - memoryBytes: the control thread; workDone: the audio thread.
class PartitionedConvolver {
public:
    static constexpr int kMinSize = 32;
    static constexpr int kMaxSize = 1 << 20;
    static constexpr int kDirectTaps = 32; // the first taps, as a direct-form FIR
    static constexpr int kHeadLevel = 64;  // the largest head level; groups from this size on

    // A size that is not a power of two in [kMinSize, kMaxSize] gives an inert convolver: size
    // 0, silent output, kernels ignored.
    explicit PartitionedConvolver(int size);
    ~PartitionedConvolver() = default;
    PartitionedConvolver(const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator=(const PartitionedConvolver&) = delete;

    // Control thread: reads exactly getSize() taps h[0 .. N-1]. Of two calls between two
    // processed samples only the second kernel is ever used.
    void setKernel(const double* h);

    // Audio thread: one sample of each channel in, one out.
    void processStereo(double inL, double inR, double* outL, double* outR);
    // Audio thread: the left output of processStereo with a silent right input, at about half
    // the cost (the right channel's state is kept as if its input were 0).
    void processMono(double in, double* out);
    // Audio thread: in place over numFrames samples; right == nullptr runs the mono path.
    void processBlock(double* left, double* right, int numFrames);
    void processBlock(float* left, float* right, int numFrames);

    // Audio thread: forgets all input (history and overlap tails) so that the next outputs are
    // those of a fresh convolver fed from then on; the kernel stays. Clears about 8N doubles,
    // unless nothing was processed since construction or the last reset (a convolver that takes
    // over fresh costs its first block nothing extra). Returns the doubles cleared.
    size_t reset();
    // Any one thread while no audio thread runs and no setKernel or trimControlSide runs: reads
    // every cache line of the signal state and of the kernel buffers, so that the first block
    // after a start finds them in memory (no page fault) and in the caches as far as they fit.
    void touchAudioMemory() const;

    // Control thread: the bytes of every array the convolver owns (heap only), the kernel
    // buffers as far as they exist yet (up to three).
    size_t memoryBytes() const;
    // Control thread: frees what only a burst of kernels needs (a third kernel buffer, the
    // transform space of setKernel); the next setKernel builds it again. Returns the bytes.
    size_t trimControlSide();

    // Samples for which a replaced kernel stays in use after a take-over.
    int kernelReleaseDelay() const { return releaseDelay_; }
    // Instrumentation: the transform work done on the audio thread since construction, in
    // butterfly-sized units (a transform of n points counts n/2 log2 n), for tests of how the
    // work is spread over the samples.
    uint64_t workDone() const { return work_; }

    int getSize() const { return size_; }
    const double* twiddles() const { return twiddles_.data(); }
    const int* bitReversal() const { return bitReversal_.data(); }
    int twiddleCount() const { return twiddleCount_; }

private:
    template <bool Stereo> void step(double xL, double xR, double& outL, double& outR);
    template <bool Stereo> void convolveHeadBlock(int c, const double* kernel);
    template <class Sample> void processFrames(Sample* left, Sample* right, int numFrames);
    void buildHeadKernel(const double* h, double* kernel);

    std::vector<double> twiddles_; // work table w of SplitRadixFFT, N/2 doubles
    std::vector<int> bitReversal_; // work table ip
    // The head levels, in the layout of the kernel's first 8 headTop doubles (see the .cpp).
    std::vector<double> headHistory_;
    std::vector<double> headOutput_;
    std::vector<double> direct_;        // the direct taps' inputs, twice over
    std::vector<double> ring_;          // the last N/2 stereo inputs, for the groups
    std::vector<double> sums_;          // the groups' outputs by time, N stereo entries
    std::vector<double> stageTwiddles_; // the groups' radix-2 stage twiddles
    std::vector<ConvolverGroup> groups_;
    std::vector<size_t> groupKernel_; // each group's spectra in a kernel buffer
    std::unique_ptr<ConvolverKernelSlots> kernels_;
    std::vector<double> scratch_; // setKernel's transform space (control side)
    ConvolverTables tables_;
    size_t kernelDoubles_ = 0;
    uint64_t work_ = 0;
    uint32_t position_ = 0; // sample counter modulo N
    bool clean_ = true;     // nothing processed since construction or the last reset
    int size_ = 0;          // N
    int mask_ = 0;          // N - 1
    int headTop_ = 0;       // the largest head level: min(kHeadLevel, N/2)
    int releaseDelay_ = 0;
    int twiddleCount_ = 0; // nw = N / 2, the twiddles built
};
