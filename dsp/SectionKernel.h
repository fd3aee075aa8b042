#pragma once

// The skewed kernel of the section runner, written once over a vector type V and compiled in
// one source file per instruction set (SectionRunner*.cpp include it after choosing their
// target). Nothing from the standard library is included here: what this header defines takes
// the instruction set of the file that includes it, and V is local to that file.
//
// V provides a vector type T of kWidth doubles and a lane mask type M, with: zero, splat,
// loadu, storeu, add, sub, mul, max (a > b ? a : b), notLess, atLeast (|a| >= b), both, invert,
// select (m ? a : b), allSet (every lane of m or of ignore), roundToFloat (to float and back),
// shiftIn (the top two lanes of prev below the lower lanes of cur), firstIn (two new values
// below the lower lanes of cur) and maskOf (lane l set where bit l of bits is).

#include "SectionRunner.h"

#define SOLVANTA_INLINE inline __attribute__((always_inline))

namespace sectionrunner {
namespace kernel {

// The float path's offsets: one pulls decaying state to exactly zero, the other keeps the float
// samples handed on out of the subnormals. Half an ulp of a float of magnitude >= 3.4e-8
// exceeds 1e-15, and half an ulp of a double of magnitude >= 9e-15 exceeds 1e-30: above 1e-7
// both offsets change nothing, and a vector whose lanes all pass that skips them.
constexpr double kStateOffset = 1e-30;
constexpr double kOutputOffset = 1e-15;
constexpr double kOffsetsVanishAbove = 1e-7;

constexpr int kRing = 32;  // rounds of output kept (a power of two)
constexpr int kDelay = 16; // rounds between a sample leaving its last section and the buffer

// What stays in registers while a group runs: G vectors of lanes. The history is a two-entry
// ring indexed by the parity of the round: round t reads x1 from slot (t + 1) & 1 and x2 from
// slot t & 1, then writes x into slot t & 1 (with an odd skew D, the lanes of odd sections start
// on odd rounds and load their history the other way round). out keeps what each lane handed on
// in each of the last D rounds.
template <class V, int G, int D> struct Regs {
    typename V::T c[G][5];
    typename V::T x[G][2];
    typename V::T y[G][2];
    typename V::T out[G][D];
};

// What a group reads but does not change while it runs.
template <class V, int G, int D, class Sample> struct Context {
    static constexpr int kLanes = G * V::kWidth;
    typename V::M inUse[G];    // lanes holding a section
    typename V::M unused[G];   // the others, which the float test ignores
    typename V::M oddStart[G]; // lanes whose sample 0 falls on an odd round
    typename V::T rampEnd[G];  // rampAtStart + D * s, -1 when settled
    alignas(64) double target[5][kLanes];
    alignas(64) double delta[5][kLanes];
    bool holdsLast[G];    // whether a vector holds a channel's last section
    const Sample* src[2]; // the input of each channel (a zero for one without)
    int step[2];          // 1, or 0 for a channel without input
    Sample zero[1];
    int lag[2];      // rounds from a channel's sample to its last section's
    int used[2];     // sections of each channel in the group
    int lastLane[2]; // the lane of each channel's last section
    Sample* buf[2];
    alignas(64) mutable double handed[kRing][kLanes]; // what the lanes handed on, by round
};

// What each channel's last section handed on in round t, to the buffer. The sample lies at or
// before the one round t read, so writing it in place overwrites only input already taken.
template <class V, int G, int D, class Sample>
SOLVANTA_INLINE void writeOut(const Context<V, G, D, Sample>& ctx, int t, int numFrames) {
    for (int ch = 0; ch < 2; ++ch) {
        const int j = t - ctx.lag[ch];
        if (ctx.used[ch] > 0 && j >= 0 && j < numFrames)
            ctx.buf[ch][j] = static_cast<Sample>(ctx.handed[t & (kRing - 1)][ctx.lastLane[ch]]);
    }
}

// Bits of the group's lanes whose section works in round t: section s works on sample
// t - D * s, which must lie in 0 .. numFrames - 1, so sections low .. high - 1 work.
template <int D, int kLanes> SOLVANTA_INLINE unsigned workingBits(int t, int numFrames) {
    static_assert(kLanes < 32, "one bit a lane");
    const int low = t < numFrames ? 0 : (t - numFrames) / D + 1;
    const int high = t / D + 1;
    auto below = [](int lanes) { return (1u << (lanes < kLanes ? lanes : kLanes)) - 1u; };
    return below(2 * high) & ~below(2 * low);
}

// Rounds repeat their pattern (which out entry, which history slot) every kPeriod rounds.
template <int D> constexpr int kPeriod = D % 2 == 0 ? D : 2 * D;

// Round t of phase Ph = t % kPeriod: every lane one sample, kMasked where some lanes are before
// their first or past their last sample, kRamp while some coefficients move.
template <class V, int G, int D, class Sample, int Ph, bool kMasked, bool kRamp>
SOLVANTA_INLINE void round(Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx, int t,
                           int numFrames) {
    using T = typename V::T;
    constexpr int P = V::kWidth;
    constexpr int older = Ph & 1, newer = older ^ 1, slot = Ph % D;
    // A channel without a buffer reads its one zero again and again.
    double in[2] = {0.0, 0.0};
    if (!kMasked || t < numFrames)
        for (int ch = 0; ch < 2; ++ch) in[ch] = static_cast<double>(ctx.src[ch][t * ctx.step[ch]]);
    T xin[G];
    xin[0] = V::firstIn(r.out[0][slot], in[0], in[1]);
#pragma GCC unroll 8
    for (int v = 1; v < G; ++v) xin[v] = V::shiftIn(r.out[v - 1][slot], r.out[v][slot]);
    const T tv = V::splat(static_cast<double>(t));
    const unsigned working = kMasked ? workingBits<D, G * P>(t, numFrames) : 0u;
#pragma GCC unroll 8
    for (int v = 0; v < G; ++v) {
        if constexpr (kRamp) {
            const T left = V::max(V::sub(ctx.rampEnd[v], tv), V::zero());
#pragma GCC unroll 5
            for (int i = 0; i < 5; ++i)
                r.c[v][i] = V::sub(V::loadu(&ctx.target[i][v * P]),
                                   V::mul(left, V::loadu(&ctx.delta[i][v * P])));
        }
        const T xs = xin[v];
        T y = V::sub(V::sub(V::add(V::add(V::mul(r.c[v][0], xs), V::mul(r.c[v][1], r.x[v][newer])),
                                   V::mul(r.c[v][2], r.x[v][older])),
                            V::mul(r.c[v][3], r.y[v][newer])),
                     V::mul(r.c[v][4], r.y[v][older]));
        // Lanes before their first sample or past their last keep their state; the float test
        // looks only at the lanes that work.
        auto act = ctx.inUse[v];
        if constexpr (kMasked) act = V::both(act, V::maskOf(working >> (v * P)));
        T handed = y;
        if constexpr (sizeof(Sample) == sizeof(float)) {
            const auto ignore = kMasked ? V::invert(act) : ctx.unused[v];
            if (V::allSet(V::atLeast(y, V::splat(kOffsetsVanishAbove)), ignore)) {
                handed = V::roundToFloat(y);
            } else {
                y = V::sub(V::add(y, V::splat(kStateOffset)), V::splat(kStateOffset));
                T o = V::roundToFloat(y);
                o = V::roundToFloat(V::add(o, V::splat(kOutputOffset)));
                handed = V::roundToFloat(V::sub(o, V::splat(kOutputOffset)));
            }
        }
        if constexpr (kMasked) {
            r.x[v][older] = V::select(act, xs, r.x[v][older]);
            r.y[v][older] = V::select(act, y, r.y[v][older]);
        } else {
            r.x[v][older] = xs;
            r.y[v][older] = y;
        }
        r.out[v][slot] = handed;
    }
    // Kept for kDelay rounds before they go out: a scalar read right after a vector store
    // stalls the pipeline.
#pragma GCC unroll 8
    for (int v = 0; v < G; ++v)
        if (ctx.holdsLast[v]) V::storeu(&ctx.handed[t & (kRing - 1)][v * P], r.out[v][slot]);
    writeOut(ctx, t - kDelay, numFrames);
}

// Rounds t + Ph .. t + kPeriod - 1.
template <class V, int G, int D, class Sample, int Ph, bool kMasked, bool kRamp>
SOLVANTA_INLINE void phases(Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx, int t,
                            int numFrames) {
    round<V, G, D, Sample, Ph, kMasked, kRamp>(r, ctx, t + Ph, numFrames);
    if constexpr (Ph + 1 < kPeriod<D>)
        phases<V, G, D, Sample, Ph + 1, kMasked, kRamp>(r, ctx, t, numFrames);
}

// One round t whose phase is ph.
template <class V, int G, int D, class Sample, int Ph, bool kMasked, bool kRamp>
SOLVANTA_INLINE void oneRound(Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx, int t,
                              int numFrames) {
    if (t % kPeriod<D> == Ph)
        round<V, G, D, Sample, Ph, kMasked, kRamp>(r, ctx, t, numFrames);
    else if constexpr (Ph + 1 < kPeriod<D>)
        oneRound<V, G, D, Sample, Ph + 1, kMasked, kRamp>(r, ctx, t, numFrames);
}

template <class V, int G, int D, class Sample, bool kMasked, bool kRamp>
SOLVANTA_INLINE void rounds(Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx, int from, int to,
                            int numFrames) {
    int t = from;
    for (; t < to && t % kPeriod<D> != 0; ++t)
        oneRound<V, G, D, Sample, 0, kMasked, kRamp>(r, ctx, t, numFrames);
    for (; t + kPeriod<D> <= to; t += kPeriod<D>)
        phases<V, G, D, Sample, 0, kMasked, kRamp>(r, ctx, t, numFrames);
    for (; t < to; ++t) oneRound<V, G, D, Sample, 0, kMasked, kRamp>(r, ctx, t, numFrames);
}

// Rounds from .. to - 1 with the ramp while t <= rampLast (kAnyRamp: whether there is one).
template <class V, int G, int D, class Sample, bool kMasked, bool kAnyRamp>
SOLVANTA_INLINE void span(Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx, int from, int to,
                          int rampLast, int numFrames) {
    int split = from;
    if constexpr (kAnyRamp) {
        split = rampLast + 1 < from ? from : (rampLast + 1 > to ? to : rampLast + 1);
        if (split > from) rounds<V, G, D, Sample, kMasked, true>(r, ctx, from, split, numFrames);
    }
    if (to > split) rounds<V, G, D, Sample, kMasked, false>(r, ctx, split, to, numFrames);
}

// Fill (the later lanes wait for their first sample), the steady middle, drain.
template <class V, int G, int D, class Sample, bool kAnyRamp>
SOLVANTA_INLINE void allRounds(Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx, int chains,
                               int rampLast, int numFrames) {
    const int total = numFrames + D * (chains - 1);
    const int fill = D * (chains - 1) < numFrames ? D * (chains - 1) : numFrames;
    span<V, G, D, Sample, true, kAnyRamp>(r, ctx, 0, fill, rampLast, numFrames);
    span<V, G, D, Sample, false, kAnyRamp>(r, ctx, fill, numFrames, rampLast, numFrames);
    span<V, G, D, Sample, true, kAnyRamp>(r, ctx, numFrames, total, rampLast, numFrames);
}

// Loads lanes first .. first + G * kWidth - 1 into registers and the context; returns the
// last round of any ramp in the group, -1 when none moves.
template <class V, int G, int D, class Sample>
SOLVANTA_INLINE int load(Regs<V, G, D>& r, Context<V, G, D, Sample>& ctx, const LaneSpan& lanes,
                         int first, Sample* const* buffers) {
    using T = typename V::T;
    constexpr int P = V::kWidth;
    constexpr int kSlots = G * P / 2;
    for (int ch = 0; ch < 2; ++ch) {
        const int n = lanes.slots[ch] - first / 2;
        ctx.used[ch] = n < 0 ? 0 : (n > kSlots ? kSlots : n);
        ctx.lastLane[ch] = 2 * (ctx.used[ch] - 1) + ch;
        ctx.buf[ch] = ctx.used[ch] > 0 ? buffers[ch] : nullptr;
        ctx.lag[ch] = D * (ctx.used[ch] - 1);
        ctx.zero[0] = Sample(0);
        ctx.src[ch] = ctx.buf[ch] ? ctx.buf[ch] : ctx.zero;
        ctx.step[ch] = ctx.buf[ch] ? 1 : 0;
    }
    for (int v = 0; v < G; ++v)
        ctx.holdsLast[v] = (ctx.used[0] > 0 && ctx.lastLane[0] / P == v) ||
                           (ctx.used[1] > 0 && ctx.lastLane[1] / P == v);
    int rampLast = -1;
    for (int v = 0; v < G; ++v) {
        unsigned bits = 0, odd = 0;
        alignas(64) double end[P];
        for (int l = 0; l < P; ++l) {
            const int lane = v * P + l, slot = lane / 2;
            end[l] = -1.0;
            odd |= static_cast<unsigned>((D * slot) & 1) << l;
            if (slot >= ctx.used[lane & 1]) continue;
            bits |= 1u << l;
            const double ramp = lanes.at(kRampAtStart, first + lane);
            if (lanes.ramps && ramp >= 0.0) {
                end[l] = ramp + D * slot;
                const int last = static_cast<int>(end[l]);
                rampLast = last > rampLast ? last : rampLast;
            }
        }
        const auto inUse = V::maskOf(bits);
        ctx.inUse[v] = inUse;
        ctx.unused[v] = V::maskOf(~bits);
        ctx.oddStart[v] = V::maskOf(odd);
        ctx.rampEnd[v] = V::loadu(end);
        const double* d = lanes.data + first + v * P;
        auto field = [&](int f) {
            return V::select(inUse, V::loadu(d + f * lanes.stride), V::zero());
        };
        for (int i = 0; i < 5; ++i) {
            const T unity = V::splat(i == 0 ? 1.0 : 0.0);
            r.c[v][i] = V::select(inUse, V::loadu(d + (kCurrent + i) * lanes.stride), unity);
        }
        // Sample 0 on an even round: x1 in slot 1, x2 in slot 0; on an odd one the reverse.
        const T x1 = field(kX1), x2 = field(kX2), y1 = field(kY1), y2 = field(kY2);
        r.x[v][1] = V::select(ctx.oddStart[v], x2, x1),
        r.x[v][0] = V::select(ctx.oddStart[v], x1, x2);
        r.y[v][1] = V::select(ctx.oddStart[v], y2, y1),
        r.y[v][0] = V::select(ctx.oddStart[v], y1, y2);
        for (int ph = 0; ph < D; ++ph) r.out[v][ph] = V::zero();
    }
    if (rampLast < 0) return -1;
    for (int v = 0; v < G; ++v) {
        const auto moving = V::notLess(ctx.rampEnd[v], V::zero());
        const double* d = lanes.data + first + v * P;
        for (int i = 0; i < 5; ++i) {
            // Settled lanes "ramp" from their coefficients to themselves: c - 0 * 0.
            V::storeu(&ctx.target[i][v * P],
                      V::select(moving, V::loadu(d + (kTarget + i) * lanes.stride), r.c[v][i]));
            V::storeu(&ctx.delta[i][v * P],
                      V::select(moving, V::loadu(d + (kDelta + i) * lanes.stride), V::zero()));
        }
    }
    return rampLast;
}

// Writes the state back: the lane's last sample, numFrames - 1, fell on round
// numFrames - 1 + D * s, whose parity is the slot of its newest values. The coefficients in use
// are the owner's to recompute (or keep).
template <class V, int G, int D, class Sample>
SOLVANTA_INLINE void store(const Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx,
                           const LaneSpan& lanes, int first, int numFrames) {
    constexpr int P = V::kWidth;
    const bool lastOdd = ((numFrames - 1) & 1) != 0;
    for (int v = 0; v < G; ++v) {
        double* d = lanes.data + first + v * P;
        // Lanes whose newest values sit in slot 1.
        const auto one = lastOdd ? V::invert(ctx.oddStart[v]) : ctx.oddStart[v];
        V::storeu(d + kX1 * lanes.stride, V::select(one, r.x[v][1], r.x[v][0]));
        V::storeu(d + kX2 * lanes.stride, V::select(one, r.x[v][0], r.x[v][1]));
        V::storeu(d + kY1 * lanes.stride, V::select(one, r.y[v][1], r.y[v][0]));
        V::storeu(d + kY2 * lanes.stride, V::select(one, r.y[v][0], r.y[v][1]));
    }
}

// The whole block through every group in turn, each group over the whole block in place.
template <class V, int G, int D, class Sample>
void runGroups(const LaneSpan& lanes, Sample* const* buffers, int numFrames) {
    constexpr int kLanes = G * V::kWidth;
    static_assert(kGroupLanes % kLanes == 0, "a group never reaches past the lane stride");
    if (numFrames <= 0) return;
    for (int first = 0; first < lanes.stride; first += kLanes) {
        Regs<V, G, D> r;
        Context<V, G, D, Sample> ctx;
        const int rampLast = load(r, ctx, lanes, first, buffers);
        const int chains = ctx.used[0] > ctx.used[1] ? ctx.used[0] : ctx.used[1];
        if (chains == 0) break;
        if (rampLast >= 0)
            allRounds<V, G, D, Sample, true>(r, ctx, chains, rampLast, numFrames);
        else
            allRounds<V, G, D, Sample, false>(r, ctx, chains, rampLast, numFrames);
        const int total = numFrames + D * (chains - 1);
        for (int t = total - kDelay; t < total; ++t) writeOut(ctx, t, numFrames);
        store(r, ctx, lanes, first, numFrames);
    }
}

} // namespace kernel
} // namespace sectionrunner
