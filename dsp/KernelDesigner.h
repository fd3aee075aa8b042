#pragma once

#include "dsp/FIRDesign.h"
#include "dsp/RealTransform.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

class PartitionedConvolver;

// Designs the engine's FIR kernels from row snapshots (FIRDesign.h) in a workspace kept between
// designs: the spectrum, the bin frequencies of the last length and rate, and the cosines of
// the real transforms. A redesign of the same length therefore allocates nothing. The workspace
// is several MB at 131072 taps: an owner keeps it while designs come often and releases it once
// they stop (a DesignWorker's idle action, after an idle second); the next design builds it
// again, with the same kernel as a result.
//
// The cost of a design, N the kernel length: one pass over the N/2 + 1 bins for each row that is
// not flat (its magnitude, and in "Analogue Phase" its phase as a unit phasor instead of an
// arctangent per section), one real inverse transform of N points (N/2 complex), and for
// minimum phase four real transforms of 2N points with one logarithm and one complex
// exponential per bin of the half spectrum.
//
// Threads: one thread at a time per object; the convolvers it designs into must have no other
// thread calling setKernel at the same time. Never the audio thread (it allocates while the
// workspace grows and calls setKernel). workspaceBytes alone may be called from any thread,
// also while the designing thread releases the workspace.
class KernelDesigner {
public:
    // The kernel of mode (2 minimum phase, 3 analogue phase, 4 linear phase) for the rows
    // (EQBank::kRows of them) at sampleRateHz, installed in convolver, whose size is the kernel
    // length. False, with nothing installed, for an inert convolver or a non-finite design.
    bool designFIR(PartitionedConvolver& convolver, const RowPrototype* rows, float sampleRateHz,
                   int mode);

    // The correction kernel from its real spectrum (bins 0 .. m/2 of correctionSpectrum, m the
    // convolver's size), windowed, made minimum phase and installed. False as above.
    bool designCorrection(PartitionedConvolver& convolver, const double* spectrum);

    // Frees the workspace; the next design builds what it needs again.
    void release();
    // Bytes the workspace holds (as of the end of the last design or release); any thread.
    std::size_t workspaceBytes() const;

    // Steps of the designs, also serving the free functions of FIRDesign.h.
    //
    // The half spectrum a[0 .. n-1] (RealTransform layout, twice the design's bins and with the
    // imaginary parts negated, the factors that its inverse leaves out) to the n centred,
    // windowed taps in a[0 .. n-1]. The tables must cover n doubles.
    static void halfSpectrumToKernel(double* a, int n, const RealTransform& real, const int* ip,
                                     int nw, const double* w);
    // Minimum phase of the count taps in a[0 .. count-1] (count a power of two), in place; a
    // holds 2 count doubles and the tables cover them.
    static void minimumPhase(double* a, int count, const RealTransform& real, const int* ip, int nw,
                             const double* w);

private:
    void prepareBins(int n, float sampleRateHz);
    void accumulateRows(const RowPrototype* rows, int bins, bool withPhase);
    void fillHalfSpectrum(int n, bool withPhase);
    const RealTransform& realTransformFor(int length);
    void noteWorkspaceBytes();

    std::vector<double> spectrum_;  // n doubles, 2n for minimum phase
    std::vector<double> magnitude_; // product of the rows' magnitudes per bin, 1/n included
    std::vector<double> phasor_;    // product of the rows' unit phasors per bin (re, im)
    std::vector<float> binHz_;      // bin frequencies in single precision
    std::vector<float> binNegSq_;   // -(f * f) in single precision
    int binsLength_ = 0;
    float binsRateHz_ = 0.0f;
    std::unique_ptr<RealTransform> real_;
    // Published for workspaceBytes: the release may run on a worker while another thread asks.
    std::atomic<std::size_t> workspaceBytes_{0};
};
