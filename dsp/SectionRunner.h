#pragma once

// Runs many direct-form-I sections sample by sample: for each sample, every section in order,
// each taking the previous one's output. Sample-major order gives the processor independent
// recursions to overlap (sections of different rows, and with W = 2 the two channels in one
// SSE2 vector), where section-by-section loops wait on one recursion at a time. Per sample and
// section the arithmetic is exactly that of the cascade's own loop, so the output is bit-equal.
//
// Audio thread only; allocates nothing.

#include <cstdint>

namespace sectionrunner {

// One section of W channels, copied in before a block and out after it.
template <int W>
struct alignas(16) Lane {
    double state[4][W];    // x1, x2, y1, y2
    double current[5][W];  // b0, b1, b2, a1, a2 in use
    double target[5][W];
    double delta[5][W];
    int rampAtStart;       // samples j <= rampAtStart step the coefficients toward the target
};

// Processes numFrames samples of W channels (buffers[w]) in place through lanes[0 .. count-1].
template <int W>
void run(Lane<W>* lanes, int count, float* const* buffers, int numFrames);
template <int W>
void run(Lane<W>* lanes, int count, double* const* buffers, int numFrames);

} // namespace sectionrunner
