#pragma once

// Runs many direct-form-I sections of up to two channels over a block, in place. Per sample and
// section each kernel does the arithmetic of one of two plain loops (section after section over
// the block, each reading the previous one's output), and gives its bits; the kernels differ
// only in how many recursions they overlap:
// - Plain: b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 in that order, each operation rounded;
// - PlainFused: the same sum in the fused order (kernel::fusedSection), for processors with
//   fused multiply-add; within rounding of Plain. The reference of the fused kernels, too slow
//   to run audio with where the processor lacks the instruction;
// - Sse2, Avx512 (Plain's arithmetic) and Avx2 (with FMA; PlainFused's): sample-major with
//   skew. Lane 2s + c holds section s of channel c; in round t section s works on sample
//   t - D * s (D, the skew, 1 or 2 rounds), so the sections of a group (8 or 16 lanes) run side
//   by side in vectors of 2, 4 or 8 doubles, with state and coefficients in registers; longer
//   chains run group after group over the block.
// The wider kernels are compiled for their instruction sets and chosen once at run time from
// what the processor has; any x86-64 processor runs Sse2.
//
// Audio thread only; allocates nothing. forceKernel is for tests and benchmarks.

namespace sectionrunner {

constexpr int kChannels = 2;
// Fields of a lane, each an array over the lanes: coefficients b0, b1, b2, a1, a2 in use, their
// ramp target and step, the ramp's sample count at the start of the block (< 0: settled; the
// target and the step are read only when >= 0) and the state {x1, x2, y1, y2}.
enum Field : int {
    kCurrent = 0,
    kTarget = 5,
    kDelta = 10,
    kRampAtStart = 15,
    kX1 = 16,
    kX2,
    kY1,
    kY2,
    kFields
};
// Lanes a kernel works on at once, at most: the stride of a lane set is a multiple of it.
constexpr int kGroupLanes = 16;

// The lanes as the kernels see them: field f of lane l at data[f * stride + l].
struct LaneSpan {
    double* data;
    int stride;
    int slots[kChannels]; // sections of each channel, in lanes 2s + c
    bool ramps;           // whether any lane has rampAtStart >= 0
    double& at(int field, int lane) const { return data[field * stride + lane]; }
};

// Room for sections sections per channel.
template <int sections> struct LaneSet {
    static constexpr int kStride =
        (kChannels * sections + kGroupLanes - 1) / kGroupLanes * kGroupLanes;
    alignas(64) double data[kFields * kStride];
    LaneSpan span(int slots0, int slots1, bool ramps) {
        return {data, kStride, {slots0, slots1}, ramps};
    }
};

enum class Kernel : int { Plain, Sse2, Avx2, Avx512, PlainFused };
// The plain loop whose arithmetic kernel k repeats to the bit.
Kernel plainOf(Kernel k);

// Whether this processor can run a kernel.
bool supported(Kernel kernel);
// The kernel run uses: the widest supported one unless a test forced another.
Kernel activeKernel();
// Makes run use kernel from now on (false, and no change, when unsupported). Not for use while
// audio runs.
bool forceKernel(Kernel kernel);

// Processes numFrames samples of each channel with sections (buffers[c], null when it has
// none) through its sections in order.
void run(const LaneSpan& lanes, float* const* buffers, int numFrames);
void run(const LaneSpan& lanes, double* const* buffers, int numFrames);

} // namespace sectionrunner
