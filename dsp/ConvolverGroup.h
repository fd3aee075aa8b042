#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the groups of one convolver share: the input ring, the output sums and the transform
// tables.
struct ConvolverTables {
    const double* ring = nullptr; // stereo input, complex entries (left, right), by sample time
    uint32_t ringMask = 0;        // ring entries - 1
    // The groups' outputs summed by the sample time they are played at, complex entries (left,
    // right); the convolver reads and clears each entry at its sample.
    double* sums = nullptr;
    uint32_t sumsMask = 0;
    const double* twiddles = nullptr; // e^(-2 pi i k / twiddlePoints), k < twiddlePoints / 2
    int twiddlePoints = 0;
    const int* ip = nullptr; // SplitRadixFFT tables
    int nw = 0;
    const double* w = nullptr;
};

// Two kernel partitions of s taps each, h[2s .. 3s) and h[3s .. 4s), run through one transform
// of M = 2s points per block of s input samples (both channels in one complex sequence). A block
// whose last sample arrives at T is first needed at T + s, so its work (forward transform,
// product with both partitions' spectra, the second one taken with the previous block's
// spectrum, inverse transform, overlap-add) is spread over the s samples T .. T + s - 1 in units
// of bounded cost.
//
// Transforms above kUnitPoints points are split: r radix-2 decimation-in-frequency stages (two
// to a pass) leave 2^r sub-sequences whose transforms of kUnitPoints points (kLargestUnitPoints
// where that saves a pass of one stage) are one unit each; the spectrum stays in that order
// (sub-sequence c holds the bins 2^r k + bitreverse(c)), the kernel spectra are stored in the
// same order, and the inverse undoes the stages after its sub-transforms. Of a real partition's
// spectrum only the sub-sequences with residues 0 .. 2^(r-1) are stored; the others are their
// mirrored conjugates.
//
// The product's chunks lie kProductSpacing samples apart: close enough that a kernel replaced
// while a product runs is released a few milliseconds later, far enough apart that no 64
// samples carry more than two of them.
//
// State per group: two spectra of M complex values (the newest block's and the previous one,
// whose slot takes the product). The 2s outputs of a block are added straight into the shared
// output sums (the tail overlapping the next block's outputs there), played from T + s on.
class ConvolverGroup {
public:
    static constexpr int kUnitPoints = 4096;        // the transform one unit runs, as a rule
    static constexpr int kLargestUnitPoints = 8192; // where that saves a pass of one stage
    static constexpr int kBatch = 512;              // butterflies, loads or outputs per unit
    static constexpr int kProductSpacing = 32;      // samples between a split product's chunks

    explicit ConvolverGroup(int size);
    ConvolverGroup(const ConvolverGroup&) = delete;
    ConvolverGroup& operator=(const ConvolverGroup&) = delete;
    ConvolverGroup(ConvolverGroup&&) = default; // the state's buffer, and so its pointers, stay
    ConvolverGroup& operator=(ConvolverGroup&&) = default;

    int size() const { return size_; }
    int points() const { return points_; }
    bool isSplit() const { return split_ > 0; }
    size_t kernelDoubles() const { return 2 * partitionDoubles_; }
    // The control side's work space for buildKernel: M complex values unsplit, s split.
    size_t scratchDoubles() const { return (isSplit() ? 2 : 4) * static_cast<size_t>(size_); }
    // Samples from a block's first product chunk to its last (0 for a product in one unit).
    int productSpan() const { return productSpan_; }

    // Control side: both partitions' spectra of h (the whole kernel) into `kernel`, scaled by
    // 1/M; scratch holds scratchDoubles().
    void buildKernel(const double* h, double* kernel, double* scratch,
                     const ConvolverTables& t) const;

    // The bytes of the group's own arrays.
    size_t bytes() const {
        return state_.capacity() * sizeof(double) + units_.capacity() * sizeof(Unit);
    }

    // Audio side. reset answers the doubles it cleared.
    size_t reset();
    // Passes the signal state to touch (pointer, doubles): see PartitionedConvolver.
    template <class Touch> void touchState(Touch& touch) const {
        touch(state_.data(), state_.size());
    }
    // Sample p: runs the units due at p with the kernel spectra at `kernel` (taken for a whole
    // block when its product starts).
    void step(uint32_t p, const ConvolverTables& t, const double* kernel, uint64_t& work) {
        const auto offset = static_cast<int32_t>(p & static_cast<uint32_t>(size_ - 1));
        if (offset == 0) next_ = 0;
        if (offset >= units_[next_].offset) runDue(p, offset, t, kernel, work);
    }

private:
    enum class Kind : uint8_t {
        kLoad,
        kDif,
        kDif4,
        kFft,
        kProduct,
        kIfft,
        kDit,
        kDit4,
        kOverlapAdd
    };
    struct Unit {
        Kind kind;
        uint8_t stage;
        uint16_t cost;
        int32_t index;
        int32_t offset; // sample of the block's window at which it runs
    };

    void plan();
    void runDue(uint32_t p, int32_t offset, const ConvolverTables& t, const double* kernel,
                uint64_t& work);
    void run(const Unit& u, uint32_t blockEnd, uint32_t parity, const ConvolverTables& t);
    void load(int index, uint32_t blockStart, double* x, const ConvolverTables& t) const;
    void product(int chunk, const double* x, double* prev) const;
    void overlapAdd(int index, uint32_t blockEnd, const double* y, const ConvolverTables& t) const;
    int residue(int chunk) const;

    int size_;   // s
    int points_; // M = 2s
    int log2Size_ = 0;
    int split_ = 0;  // r
    int chunk_ = 0;  // points of a sub-transform
    int chunks_ = 1; // 2^r
    int batch_ = 0;  // loads / outputs per unit
    int productSpan_ = 0;
    size_t partitionDoubles_ = 0;
    std::vector<Unit> units_; // in order, ended by a sentinel whose offset no sample reaches
    size_t next_ = 0;
    const double* productKernel_ = nullptr; // the kernel of the block in progress

    std::vector<double> state_; // spectra_[0 | 1], 2M doubles each
    double* spectra_[2] = {};
};
