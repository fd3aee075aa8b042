#pragma once

#include "TripleBuffer.h"

#include <cstdint>
#include <vector>

// Zero-latency FIR convolution of one stereo (or mono) stream with a kernel of N taps, N a power
// of two from kMinSize to kMaxSize. The output of a sample already holds h[0] times that very
// sample: the first tap runs on its own, and the taps h[c .. 2c-1] (c = 1, 2, 4, ... N/2) form
// partition levels whose input blocks of c samples are convolved at the sample at which the
// block completes, directly in time for c <= kMaxDirectLevel and through the FFT above. Level c
// completes at the positions p = c/2 (mod c), so no two FFT blocks fall on one sample. Both
// channels share each transform, left in the real parts and right in the imaginary parts.
//
// Kernel hand-over. setKernel builds the partitioned kernel (the level spectra included) on the
// calling thread into a spare buffer and publishes it through a lock-free triple buffer. The
// audio thread takes the latest published kernel at the first sample it processes after the
// publication (at the start of a block in processBlock); the buffer it gives up goes back to
// the control side for the next kernel, so neither side allocates or waits once all three
// buffers exist. History and overlap tails stay across a change: outputs already computed keep
// the old kernel's share, and from the (N - 2)-th sample after the take-over on (the take-over
// sample counting as 0) the output is exactly the convolution with the new kernel.
//
// Threads:
// - constructor, destructor: while no audio thread uses the object;
// - setKernel: one control thread at a time; never the audio thread (it runs FFTs and may
//   allocate the first time each spare buffer is used);
// - processStereo, processMono, processBlock, reset: the audio thread (or any one thread while
//   no audio runs); they allocate nothing, lock nothing, make no system calls;
// - getSize, twiddles, bitReversal, twiddleCount: any thread. The FFT tables are built for N
//   points in the constructor and never written again, so any thread may run transforms of up
//   to 2N doubles on them (SplitRadixFFT::forward / inverse with twiddleCount()).
class PartitionedConvolver {
public:
    static constexpr int kMinSize = 32;
    static constexpr int kMaxSize = 1 << 20;
    static constexpr int kMaxDirectLevel = 16;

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
    // those of a fresh convolver fed from then on; the kernel stays. Clears 8N doubles.
    void reset();

    int getSize() const { return size_; }
    const double* twiddles() const { return twiddles_.data(); }
    const int* bitReversal() const { return bitReversal_.data(); }
    int twiddleCount() const { return twiddleCount_; }

private:
    const double* takeKernel();
    template <bool Stereo>
    void step(double xL, double xR, double& outL, double& outR, const double* kernel);
    template <bool Stereo> void convolveBlock(int c, const double* kernel);
    template <class Sample> void processFrames(Sample* left, Sample* right, int numFrames);

    std::vector<double> twiddles_; // work table w of SplitRadixFFT, 2N doubles
    std::vector<int> bitReversal_; // work table ip, N + 2 ints
    std::vector<double> history_;  // the input blocks of all levels, 4N doubles
    std::vector<double> output_;   // the outputs and overlap tails of all levels, 4N doubles
    // Partitioned kernels, 4N doubles each: the audio thread's active one in front(), the control
    // thread's spare in back().
    TripleBuffer<std::vector<double>> kernels_;
    uint32_t position_ = 0; // sample counter modulo N
    int size_ = 0;          // N
    int mask_ = 0;          // N - 1
    int levels_ = 0;        // log2 N: partition levels after the first tap
    int twiddleCount_ = 0;  // nw = N / 2, the twiddles built
};
