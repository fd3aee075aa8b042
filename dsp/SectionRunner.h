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
// The history is kept as two-entry rings indexed by the parity of the sample: sample j reads
// its x1/y1 from slot (j + 1) & 1 and its x2/y2 from slot j & 1, then writes x and y into slot
// j & 1, two stores where a shifted history takes four. loadState/storeState convert from and to
// {x1, x2, y1, y2}.
template <int W>
struct alignas(16) Lane {
    double x[2][W];
    double y[2][W];
    double current[5][W];  // b0, b1, b2, a1, a2 in use
    double target[5][W];
    double delta[5][W];
    int rampAtStart;       // samples j <= rampAtStart step the coefficients toward the target
};

template <int W>
inline void loadState(Lane<W>& lane, int w, const double* state) {
    // Before sample 0: x1 sits in slot 1, x2 in slot 0.
    lane.x[1][w] = state[0], lane.x[0][w] = state[1];
    lane.y[1][w] = state[2], lane.y[0][w] = state[3];
}

// After numFrames samples the newest values sit in slot (numFrames - 1) & 1.
template <int W>
inline void storeState(const Lane<W>& lane, int w, int numFrames, double* state) {
    const int newest = (numFrames - 1) & 1;
    state[0] = lane.x[newest][w], state[1] = lane.x[newest ^ 1][w];
    state[2] = lane.y[newest][w], state[3] = lane.y[newest ^ 1][w];
}

// Processes numFrames samples of W channels (buffers[w]) in place through lanes[0 .. count-1].
template <int W>
void run(Lane<W>* lanes, int count, float* const* buffers, int numFrames);
template <int W>
void run(Lane<W>* lanes, int count, double* const* buffers, int numFrames);

} // namespace sectionrunner
