#pragma once

// The skewed kernel of the section runner, written once over a vector type V and compiled in
// one source file per instruction set (SectionRunner*.cpp include it after choosing their
// target). Nothing from the standard library is included here: what this header defines takes
// the instruction set of the file that includes it, and V is local to that file.
//
// V provides a vector type T of kWidth doubles and a lane mask type M, with: zero, splat,
// loadu, storeu, add, sub, mul, max (a > b ? a : b), notLess, atLeast (|a| >= b), both, invert,
// select (m ? a : b), either (a or b), allSet (every lane of m), roundToFloat (to float and
// back), shiftIn (the top two lanes of prev below the lower lanes of cur), firstIn (two new
// values below the lower lanes of cur) and maskOf (lane l set where bit l of bits is).
// V::kFused says whether the section's sum is fused (fusedSection); then V also provides
// mulAdd (a * b + c) and negMulAdd (c - a * b), each rounded once. V::kCoefsInMemory keeps the
// coefficients out of the registers (coef).

#include "dsp/SectionRunner.h"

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

// The fused order of a section's sum, for processors with fused multiply-add: the terms of the
// oldest state first, then the previous input, then the previous output and the new input,
// each fused into the sum, so that the paths from one section to the next and from one sample
// to the next go through as few operations as they can (the previous input is the newest
// input of one round before: it comes third, not first). The float path rounds every section's
// output to float, which lengthens the path to the next section: there the input comes last; the
// double path takes the previous output last, which shortens the recursion of each section to one
// operation. The bits are those of this scalar form with an fma that rounds once, as the
// vector forms do (the processor's instruction: a library's fma need not).
template <class Sample> constexpr bool kInputLast = sizeof(Sample) == sizeof(float);

template <class Sample, class F>
SOLVANTA_INLINE double fusedSection(const double* c, double x, double x1, double x2, double y1,
                                    double y2, F fma) {
    double q = c[2] * x2;
    q = fma(-c[4], y2, q);
    q = fma(c[1], x1, q);
    if constexpr (kInputLast<Sample>) return fma(c[0], x, fma(-c[3], y1, q));
    return fma(-c[3], y1, fma(c[0], x, q));
}

// The plain loop: section after section over the whole block, one sample at a time; kFused
// takes the fused kernels' order, with fma(a, b, c) rounding a * b + c once.
template <bool kFused, class Sample, class Fma>
void plainLoop(const LaneSpan& lanes, Sample* const* buffers, int numFrames, Fma fma) {
    for (int ch = 0; ch < kChannels; ++ch) {
        Sample* buf = buffers[ch];
        if (buf == nullptr) continue;
        for (int s = 0; s < lanes.slots[ch]; ++s) {
            const int lane = 2 * s + ch;
            double c[5];
            for (int i = 0; i < 5; ++i) c[i] = lanes.at(kCurrent + i, lane);
            const double ramp = lanes.at(kRampAtStart, lane);
            double x1 = lanes.at(kX1, lane), x2 = lanes.at(kX2, lane);
            double y1 = lanes.at(kY1, lane), y2 = lanes.at(kY2, lane);
            for (int j = 0; j < numFrames; ++j) {
                if (lanes.ramps && ramp - j >= 0.0)
                    for (int i = 0; i < 5; ++i)
                        c[i] =
                            lanes.at(kTarget + i, lane) - (ramp - j) * lanes.at(kDelta + i, lane);
                const double x = static_cast<double>(buf[j]);
                double y;
                if constexpr (kFused)
                    y = fusedSection<Sample>(c, x, x1, x2, y1, y2, fma);
                else
                    y = c[0] * x + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
                if constexpr (sizeof(Sample) == sizeof(float)) {
                    y = (y + kStateOffset) - kStateOffset;
                    float o = static_cast<float>(y);
                    o = static_cast<float>(static_cast<double>(o) + kOutputOffset);
                    buf[j] = static_cast<float>(static_cast<double>(o) - kOutputOffset);
                } else {
                    buf[j] = y;
                }
                x2 = x1, x1 = x, y2 = y1, y1 = y;
            }
            lanes.at(kX1, lane) = x1, lanes.at(kX2, lane) = x2;
            lanes.at(kY1, lane) = y1, lanes.at(kY2, lane) = y2;
        }
    }
}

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
    typename V::M inUse[G];                     // lanes holding a section
    typename V::M unused[G];                    // the others, which the float test ignores
    typename V::M oddStart[G];                  // lanes whose sample 0 falls on an odd round
    typename V::T rampEnd[G];                   // rampAtStart + D * s, -1 when settled
    alignas(64) mutable double coef[5][kLanes]; // the coefficients in use, with kCoefsInMemory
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
    mutable int flushed;                              // rounds written out so far
    alignas(64) mutable double handed[kRing][kLanes]; // what the lanes handed on, by round
};

// The coefficients in use: in registers, or with V::kCoefsInMemory in the context, where the
// arithmetic takes them as memory operands (an instruction set with 16 vector registers has
// none to spare for them once the state of two vectors and their outputs are in registers).
template <class V, int G, int D, class Sample>
SOLVANTA_INLINE typename V::T coef(const Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx,
                                   int v, int i) {
    if constexpr (V::kCoefsInMemory)
        return V::loadu(&ctx.coef[i][v * V::kWidth]);
    else
        return r.c[v][i];
}
template <class V, int G, int D, class Sample>
SOLVANTA_INLINE void setCoef(Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx, int v, int i,
                             typename V::T c) {
    if constexpr (V::kCoefsInMemory)
        V::storeu(&ctx.coef[i][v * V::kWidth], c);
    else
        r.c[v][i] = c;
}

// What each channel's last section handed on in rounds ctx.flushed .. upTo - 1, to the buffer
// (rounds older than kRing are gone: upTo - ctx.flushed <= kRing). A sample lies at or before
// the one its round read, so writing it in place overwrites only input already taken. Written
// in runs rather than round by round: the per-round checks cost the kernel more than its
// arithmetic, and reading a round kDelay rounds after its vector store avoids a stall.
template <class V, int G, int D, class Sample>
SOLVANTA_INLINE void flush(const Context<V, G, D, Sample>& ctx, int upTo, int numFrames) {
    for (int ch = 0; ch < 2; ++ch) {
        if (ctx.used[ch] <= 0) continue;
        const int lag = ctx.lag[ch], lane = ctx.lastLane[ch];
        const int from = ctx.flushed > lag ? ctx.flushed : lag;
        const int to = upTo < numFrames + lag ? upTo : numFrames + lag;
        Sample* out = ctx.buf[ch] - lag;
        for (int t = from; t < to; ++t)
            out[t] = static_cast<Sample>(ctx.handed[t & (kRing - 1)][lane]);
    }
    ctx.flushed = upTo > ctx.flushed ? upTo : ctx.flushed;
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
    T y[G], xs[G];
    typename V::M act[G];
#pragma GCC unroll 8
    for (int v = 0; v < G; ++v) {
        if constexpr (kRamp) {
            const T left = V::max(V::sub(ctx.rampEnd[v], tv), V::zero());
#pragma GCC unroll 5
            for (int i = 0; i < 5; ++i)
                setCoef(r, ctx, v, i,
                        V::sub(V::loadu(&ctx.target[i][v * P]),
                               V::mul(left, V::loadu(&ctx.delta[i][v * P]))));
        }
        xs[v] = xin[v];
        if constexpr (V::kFused) {
            T q = V::mul(coef(r, ctx, v, 2), r.x[v][older]);
            q = V::negMulAdd(coef(r, ctx, v, 4), r.y[v][older], q);
            q = V::mulAdd(coef(r, ctx, v, 1), r.x[v][newer], q);
            if constexpr (kInputLast<Sample>) {
                q = V::negMulAdd(coef(r, ctx, v, 3), r.y[v][newer], q);
                y[v] = V::mulAdd(coef(r, ctx, v, 0), xs[v], q);
            } else {
                q = V::mulAdd(coef(r, ctx, v, 0), xs[v], q);
                y[v] = V::negMulAdd(coef(r, ctx, v, 3), r.y[v][newer], q);
            }
        } else {
            y[v] = V::sub(V::sub(V::add(V::add(V::mul(coef(r, ctx, v, 0), xs[v]),
                                               V::mul(coef(r, ctx, v, 1), r.x[v][newer])),
                                        V::mul(coef(r, ctx, v, 2), r.x[v][older])),
                                 V::mul(coef(r, ctx, v, 3), r.y[v][newer])),
                          V::mul(coef(r, ctx, v, 4), r.y[v][older]));
        }
        // Lanes before their first sample or past their last keep their state; the float test
        // looks only at the lanes that work.
        act[v] = ctx.inUse[v];
        if constexpr (kMasked) act[v] = V::both(act[v], V::maskOf(working >> (v * P)));
    }
    T handed[G];
#pragma GCC unroll 8
    for (int v = 0; v < G; ++v) handed[v] = y[v];
    if constexpr (sizeof(Sample) == sizeof(float)) {
        // One test for the whole round: where any working lane is small, every lane takes the
        // offsets, which change nothing in the others.
        auto large = V::either(V::atLeast(y[0], V::splat(kOffsetsVanishAbove)),
                               kMasked ? V::invert(act[0]) : ctx.unused[0]);
#pragma GCC unroll 8
        for (int v = 1; v < G; ++v)
            large = V::both(large, V::either(V::atLeast(y[v], V::splat(kOffsetsVanishAbove)),
                                             kMasked ? V::invert(act[v]) : ctx.unused[v]));
        if (V::allSet(large)) {
#pragma GCC unroll 8
            for (int v = 0; v < G; ++v) handed[v] = V::roundToFloat(y[v]);
        } else {
#pragma GCC unroll 8
            for (int v = 0; v < G; ++v) {
                y[v] = V::sub(V::add(y[v], V::splat(kStateOffset)), V::splat(kStateOffset));
                T o = V::roundToFloat(y[v]);
                o = V::roundToFloat(V::add(o, V::splat(kOutputOffset)));
                handed[v] = V::roundToFloat(V::sub(o, V::splat(kOutputOffset)));
            }
        }
    }
#pragma GCC unroll 8
    for (int v = 0; v < G; ++v) {
        if constexpr (kMasked) {
            r.x[v][older] = V::select(act[v], xs[v], r.x[v][older]);
            r.y[v][older] = V::select(act[v], y[v], r.y[v][older]);
        } else {
            r.x[v][older] = xs[v];
            r.y[v][older] = y[v];
        }
        r.out[v][slot] = handed[v];
    }
#pragma GCC unroll 8
    for (int v = 0; v < G; ++v)
        if (ctx.holdsLast[v]) V::storeu(&ctx.handed[t & (kRing - 1)][v * P], r.out[v][slot]);
    // Every kDelay rounds the rounds of kDelay to 2 kDelay - 1 rounds ago go out.
    if ((t & (kDelay - 1)) == kDelay - 1) flush(ctx, t + 1 - kDelay, numFrames);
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

// One settled round of a group of two vectors with skew 2 (settledPairs), Ph = t & 1: the
// same arithmetic as round, with its state in the caller's variables.
template <class V, class Sample, int Ph, class Out>
SOLVANTA_INLINE void settledRound(typename V::T (&x)[2][2], typename V::T (&y)[2][2],
                                  typename V::T (&out)[2][2], const Context<V, 2, 2, Sample>& ctx,
                                  const Sample* in0, const Sample* in1, Out&& write) {
    using T = typename V::T;
    constexpr int P = V::kWidth, older = Ph, newer = Ph ^ 1;
    const T xs[2] = {V::firstIn(out[0][Ph], static_cast<double>(*in0), static_cast<double>(*in1)),
                     V::shiftIn(out[0][Ph], out[1][Ph])};
    T yv[2], handed[2];
    for (int v = 0; v < 2; ++v) {
        const double* c = &ctx.coef[0][v * P];
        constexpr int stride = Context<V, 2, 2, Sample>::kLanes;
        T q = V::mul(V::loadu(c + 2 * stride), x[v][older]);
        q = V::negMulAdd(V::loadu(c + 4 * stride), y[v][older], q);
        q = V::mulAdd(V::loadu(c + stride), x[v][newer], q);
        if constexpr (kInputLast<Sample>) {
            q = V::negMulAdd(V::loadu(c + 3 * stride), y[v][newer], q);
            yv[v] = V::mulAdd(V::loadu(c), xs[v], q);
        } else {
            q = V::mulAdd(V::loadu(c), xs[v], q);
            yv[v] = V::negMulAdd(V::loadu(c + 3 * stride), y[v][newer], q);
        }
        handed[v] = yv[v];
    }
    if constexpr (sizeof(Sample) == sizeof(float)) {
        const T small = V::splat(kOffsetsVanishAbove);
        if (V::allSet(V::both(V::either(V::atLeast(yv[0], small), ctx.unused[0]),
                              V::either(V::atLeast(yv[1], small), ctx.unused[1])))) {
            handed[0] = V::roundToFloat(yv[0]);
            handed[1] = V::roundToFloat(yv[1]);
        } else {
            for (int v = 0; v < 2; ++v) {
                yv[v] = V::sub(V::add(yv[v], V::splat(kStateOffset)), V::splat(kStateOffset));
                T o = V::roundToFloat(yv[v]);
                o = V::roundToFloat(V::add(o, V::splat(kOutputOffset)));
                handed[v] = V::roundToFloat(V::sub(o, V::splat(kOutputOffset)));
            }
        }
    }
    for (int v = 0; v < 2; ++v) {
        x[v][older] = xs[v];
        y[v][older] = yv[v];
        out[v][Ph] = handed[v];
    }
    write(handed);
}

// The settled middle of a group of two vectors with skew 2, where the kernel spends its time,
// as a loop of its own over round pairs: state in local variables, and each channel's output
// taken straight from its lane (no ring, no checks: in the middle every round's sample lies
// inside the block). Rounds from (even) .. to - 1. kPair >= 0: both channels run kPair + 1
// sections, so their last lanes are the pair kPair (vector kPair / 2, half kPair % 2) and both
// read and write their buffers at one index; kPair < 0: any other group.
template <class V, class Sample, int kPair>
__attribute__((noinline)) void settledPairs(Regs<V, 2, 2>& r, const Context<V, 2, 2, Sample>& ctx,
                                            int from, int to) {
    using T = typename V::T;
    constexpr int P = V::kWidth;
    T x[2][2], y[2][2], out[2][2];
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 2; ++i)
            x[v][i] = r.x[v][i], y[v][i] = r.y[v][i], out[v][i] = r.out[v][i];
    if constexpr (kPair >= 0) {
        const Sample* in0 = ctx.src[0];
        const Sample* in1 = ctx.src[1];
        Sample* dst0 = ctx.buf[0] - ctx.lag[0];
        Sample* dst1 = ctx.buf[1] - ctx.lag[1];
        int t = from;
        auto write = [&](const T(&handed)[2]) {
            V::storePair(V::template half<kPair % 2>(handed[kPair / 2]), dst0 + t, dst1 + t);
        };
        for (; t + 1 < to; ++t) {
            settledRound<V, Sample, 0>(x, y, out, ctx, in0 + t, in1 + t, write);
            ++t;
            settledRound<V, Sample, 1>(x, y, out, ctx, in0 + t, in1 + t, write);
        }
    } else {
        const Sample* in0 = ctx.src[0] + from * ctx.step[0];
        const Sample* in1 = ctx.src[1] + from * ctx.step[1];
        const int step0 = ctx.step[0], step1 = ctx.step[1];
        // A channel without sections writes into a sink.
        Sample sink[2];
        Sample* dst[2];
        typename V::Pick pick[2];
        int vec[2];
        for (int ch = 0; ch < 2; ++ch) {
            const bool used = ctx.used[ch] > 0;
            dst[ch] = used ? ctx.buf[ch] + (from - ctx.lag[ch]) : &sink[ch];
            vec[ch] = used ? ctx.lastLane[ch] / P : 0;
            pick[ch] = V::pick(used ? ctx.lastLane[ch] % P : 0);
        }
        const int inc0 = ctx.used[0] > 0 ? 1 : 0, inc1 = ctx.used[1] > 0 ? 1 : 0;
        auto write = [&](const T(&handed)[2]) {
            *dst[0] = static_cast<Sample>(V::take(vec[0] ? handed[1] : handed[0], pick[0]));
            *dst[1] = static_cast<Sample>(V::take(vec[1] ? handed[1] : handed[0], pick[1]));
            dst[0] += inc0, dst[1] += inc1;
        };
        for (int t = from; t + 1 < to; t += 2) {
            settledRound<V, Sample, 0>(x, y, out, ctx, in0, in1, write);
            in0 += step0, in1 += step1;
            settledRound<V, Sample, 1>(x, y, out, ctx, in0, in1, write);
            in0 += step0, in1 += step1;
        }
    }
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 2; ++i)
            r.x[v][i] = x[v][i], r.y[v][i] = y[v][i], r.out[v][i] = out[v][i];
}

// f(PairIndex<pair>{}) for the pairs 0 .. 3 of a group of two vectors, f(PairIndex<-1>{}) for
// any other value: the loops above take the pair as a compile-time constant.
template <int K> struct PairIndex { static constexpr int value = K; };
template <class F> SOLVANTA_INLINE void withPair(int pair, F&& f) {
    switch (pair) {
    case 0:
        f(PairIndex<0>{});
        break;
    case 1:
        f(PairIndex<1>{});
        break;
    case 2:
        f(PairIndex<2>{});
        break;
    case 3:
        f(PairIndex<3>{});
        break;
    default:
        f(PairIndex<-1>{});
        break;
    }
}

// A whole block of a group of two vectors with skew 2 whose channels both run kPair + 1
// settled sections (lanes 2k and 2k + 1 hold section k), with every round unmasked: each
// section's state is put back as it was loaded at the round it starts (until then it works on
// nothing that lasts), and kept from the round it ends; every output goes straight to the
// buffers. Needs numFrames >= 2 kPair + 2.
template <class V, class Sample, int kPair>
__attribute__((noinline)) void pairBlock(Regs<V, 2, 2>& r, const Context<V, 2, 2, Sample>& ctx,
                                         int numFrames) {
    using T = typename V::T;
    using M = typename V::M;
    constexpr int P = V::kWidth, kFill = 2 * kPair;
    T x[2][2], y[2][2], out[2][2], keepX[2][2], keepY[2][2];
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 2; ++i)
            x[v][i] = keepX[v][i] = r.x[v][i], y[v][i] = keepY[v][i] = r.y[v][i],
            out[v][i] = r.out[v][i];
    // Section k's state from keep (put back) or into keep (kept).
    auto putBack = [&](int k) {
        const int v = 2 * k / P;
        const M m = V::maskOf(3u << ((2 * k) % P));
        for (int i = 0; i < 2; ++i)
            x[v][i] = V::select(m, keepX[v][i], x[v][i]),
            y[v][i] = V::select(m, keepY[v][i], y[v][i]);
    };
    auto keep = [&](int k) {
        const int v = 2 * k / P;
        const M m = V::maskOf(3u << ((2 * k) % P));
        for (int i = 0; i < 2; ++i)
            keepX[v][i] = V::select(m, x[v][i], keepX[v][i]),
            keepY[v][i] = V::select(m, y[v][i], keepY[v][i]);
    };
    const Sample* in0 = ctx.src[0];
    const Sample* in1 = ctx.src[1];
    Sample* dst0 = ctx.buf[0] - kFill;
    Sample* dst1 = ctx.buf[1] - kFill;
    const Sample zero[1] = {Sample(0)};
    int t = 0;
    auto none = [](const T(&)[2]) {};
    auto write = [&](const T(&handed)[2]) {
        V::storePair(V::template half<kPair % 2>(handed[kPair / 2]), dst0 + t, dst1 + t);
    };
    // Fill: section k starts at round 2k; nothing reaches the buffers yet.
    for (int k = 0; k < kPair; ++k, t += 2) {
        if (k > 0) putBack(k);
        settledRound<V, Sample, 0>(x, y, out, ctx, in0 + t, in1 + t, none);
        settledRound<V, Sample, 1>(x, y, out, ctx, in0 + t + 1, in1 + t + 1, none);
    }
    if (kPair > 0) putBack(kPair);
    // The middle in settledPairs' loop, whose registers are its own.
    const int end = t + ((numFrames - t) & ~1);
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 2; ++i)
            r.x[v][i] = x[v][i], r.y[v][i] = y[v][i], r.out[v][i] = out[v][i];
    settledPairs<V, Sample, kPair>(r, ctx, t, end);
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 2; ++i)
            x[v][i] = r.x[v][i], y[v][i] = r.y[v][i], out[v][i] = r.out[v][i];
    t = end;
    if (t < numFrames) settledRound<V, Sample, 0>(x, y, out, ctx, in0 + t, in1 + t, write), ++t;
    // Drain: no more input; section k ends at round numFrames - 1 + 2k.
    for (int k = 0; k < kPair; ++k) {
        keep(k);
        for (int stop = t + 2; t < stop; ++t) {
            if (t & 1)
                settledRound<V, Sample, 1>(x, y, out, ctx, zero, zero, write);
            else
                settledRound<V, Sample, 0>(x, y, out, ctx, zero, zero, write);
        }
    }
    for (int k = 0; k < kPair; ++k) putBack(k);
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 2; ++i)
            r.x[v][i] = x[v][i], r.y[v][i] = y[v][i], r.out[v][i] = out[v][i];
}

// Whether runGroups may take pairBlock for a group; it then took it.
template <class V, int G, int D, class Sample>
SOLVANTA_INLINE bool tryPairBlock(Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx,
                                  int rampLast, int numFrames) {
    if constexpr (V::kSettledLoop && G == 2 && D == 2) {
        const int u = ctx.used[0];
        if (rampLast >= 0 || u != ctx.used[1] || u <= 0 || numFrames < 2 * u) return false;
        withPair(u - 1, [&](auto pair) {
            if constexpr (decltype(pair)::value >= 0)
                pairBlock<V, Sample, decltype(pair)::value>(r, ctx, numFrames);
        });
        ctx.flushed = numFrames + 2 * (u - 1);
        return true;
    } else {
        return false;
    }
}

// The settled middle of a block; kernels with V::kSettledLoop take settledPairs for its round
// pairs. What goes straight to the buffers there never enters the ring: the rounds before it
// go out first, and the flushes after it start where it ended.
template <class V, int G, int D, class Sample>
SOLVANTA_INLINE void settledMiddle(Regs<V, G, D>& r, const Context<V, G, D, Sample>& ctx, int from,
                                   int to, int numFrames) {
    if constexpr (V::kSettledLoop && G == 2 && D == 2) {
        int t = from;
        if (t & 1) rounds<V, G, D, Sample, false, false>(r, ctx, t, t + 1, numFrames), ++t;
        const int end = t + ((to - t) & ~1);
        if (end > t) {
            flush(ctx, t, numFrames);
            const bool pair = ctx.used[0] == ctx.used[1] && ctx.used[0] > 0;
            withPair(pair ? ctx.used[0] - 1 : -1,
                     [&](auto k) { settledPairs<V, Sample, decltype(k)::value>(r, ctx, t, end); });
            ctx.flushed = end;
        }
        if (end < to) rounds<V, G, D, Sample, false, false>(r, ctx, end, to, numFrames);
    } else {
        rounds<V, G, D, Sample, false, false>(r, ctx, from, to, numFrames);
    }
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
    if (to <= split) return;
    if constexpr (kMasked)
        rounds<V, G, D, Sample, true, false>(r, ctx, split, to, numFrames);
    else
        settledMiddle(r, ctx, split, to, numFrames);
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
    ctx.flushed = 0;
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
            if constexpr (V::kCoefsInMemory) V::storeu(&ctx.coef[i][v * P], r.c[v][i]);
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
    static_assert(kRing >= 2 * kDelay, "a flush finds its rounds still in the ring");
    if (numFrames <= 0) return;
    for (int first = 0; first < lanes.stride; first += kLanes) {
        Regs<V, G, D> r;
        Context<V, G, D, Sample> ctx;
        const int rampLast = load(r, ctx, lanes, first, buffers);
        const int chains = ctx.used[0] > ctx.used[1] ? ctx.used[0] : ctx.used[1];
        if (chains == 0) break;
        if (tryPairBlock(r, ctx, rampLast, numFrames))
            ; // the whole block ran
        else if (rampLast >= 0)
            allRounds<V, G, D, Sample, true>(r, ctx, chains, rampLast, numFrames);
        else
            allRounds<V, G, D, Sample, false>(r, ctx, chains, rampLast, numFrames);
        const int total = numFrames + D * (chains - 1);
        flush(ctx, total, numFrames);
        store(r, ctx, lanes, first, numFrames);
    }
}

} // namespace kernel
} // namespace sectionrunner
