#include "dsp/PartitionedConvolver.h"
#include "dsp/ConvolverGroup.h"
#include "dsp/ConvolverKernelSlots.h"
#include "dsp/SplitRadixFFT.h"

#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

// Allocation counting for the audio-path test: every operator new on a thread that has set
// tCountAllocations is counted.
namespace {
thread_local bool tCountAllocations = false;
thread_local long tAllocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (tCountAllocations) ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so that the compiler does not pair an inlined free with the new it replaces.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

std::vector<double> noise(int count, unsigned seed) {
    return testsignals::noise<double>(count, seed, 1.0);
}

// y[t] = sum_k h[k] x[t - k], input before t = 0 taken as 0, in long double; `scale` gets the
// sum of |h[k] x[t - k]|, the size against which the rounding of a fast convolution is judged.
struct Direct {
    std::vector<double> y, scale;
};

Direct directConvolution(const std::vector<double>& h, const std::vector<double>& x) {
    Direct d{std::vector<double>(x.size()), std::vector<double>(x.size())};
    for (size_t t = 0; t < x.size(); ++t) {
        long double s = 0, a = 0;
        for (size_t k = 0; k < h.size() && k <= t; ++k) {
            s += static_cast<long double>(h[k]) * x[t - k];
            a += std::fabs(static_cast<long double>(h[k]) * x[t - k]);
        }
        d.y[t] = static_cast<double>(s);
        d.scale[t] = static_cast<double>(a);
    }
    return d;
}

// The FFT levels take each product through two transforms of up to N points; their rounding grows
// with log2(N) units of the size of the partial sums, which the sum of |h x| bounds.
double tolerance(int n, double scale) {
    return kEps * std::log2(2.0 * n) * scale + 1e-300;
}

// Runs the whole signal through the convolver in blocks of blockSize, in place.
void runBlocks(PartitionedConvolver& conv, std::vector<double>& left, std::vector<double>* right,
               int blockSize) {
    const int total = static_cast<int>(left.size());
    for (int i = 0; i < total; i += blockSize) {
        const int n = std::min(blockSize, total - i);
        conv.processBlock(left.data() + i, right ? right->data() + i : nullptr, n);
    }
}

TEST(PartitionedConvolver, IsSilentBeforeAnyKernelAndReadsOnlyItsOwnTables) {
    for (int n : {32, 64, 2048}) {
        PartitionedConvolver conv(n);
        EXPECT_EQ(conv.getSize(), n);
        EXPECT_EQ(conv.bitReversal()[0], n / 2); // tables built for the largest level already
        const auto x = noise(3 * n, 1);
        for (size_t t = 0; t < x.size(); ++t) {
            double l = -1, r = -1;
            conv.processStereo(x[t], -x[t], &l, &r);
            ASSERT_EQ(l, 0.0);
            ASSERT_EQ(r, 0.0);
            conv.processMono(x[t], &l);
            ASSERT_EQ(l, 0.0);
        }
    }
}

TEST(PartitionedConvolver, UnitImpulseGivesTheKernelWithoutDelay) {
    constexpr int n = 256;
    const auto h = noise(n, 2);
    PartitionedConvolver conv(n);
    conv.setKernel(h.data());
    for (int t = 0; t < 2 * n; ++t) {
        double l, r;
        conv.processStereo(t == 0 ? 1.0 : 0.0, 0.0, &l, &r);
        // Only the FFT levels round, at a few units of the tap values.
        EXPECT_NEAR(l, t < n ? h[t] : 0.0, 32 * kEps) << t;
        EXPECT_NEAR(r, 0.0, 32 * kEps) << t;
    }
}

// Kernel lengths from direct levels only (32) through one FFT level (64) to nine (8192); both
// channels at once, then the mono path against the stereo left channel with a silent right.
class ConvolverSize : public ::testing::TestWithParam<int> {};

TEST_P(ConvolverSize, MatchesDirectConvolutionInBothChannels) {
    const int n = GetParam();
    const int frames = 2 * n + 100; // every level completes at least three blocks
    const auto h = noise(n, 10u + static_cast<unsigned>(n));
    const auto xl = noise(frames, 20), xr = noise(frames, 21);
    PartitionedConvolver conv(n);
    conv.setKernel(h.data());
    auto left = xl, right = xr;
    runBlocks(conv, left, &right, 64);
    const auto dl = directConvolution(h, xl), dr = directConvolution(h, xr);
    for (int t = 0; t < frames; ++t) {
        ASSERT_NEAR(left[t], dl.y[t], tolerance(n, dl.scale[t])) << "left " << t;
        ASSERT_NEAR(right[t], dr.y[t], tolerance(n, dr.scale[t])) << "right " << t;
    }

    PartitionedConvolver stereo(n), mono(n);
    stereo.setKernel(h.data());
    mono.setKernel(h.data());
    std::vector<double> sl = xl, sr(static_cast<size_t>(frames), 0.0), m = xl;
    runBlocks(stereo, sl, &sr, 64);
    runBlocks(mono, m, nullptr, 64);
    for (int t = 0; t < frames; ++t) {
        // The mono path fills half the spectrum by symmetry: equal up to rounding.
        ASSERT_NEAR(m[t], sl[t], tolerance(n, dl.scale[t])) << "mono " << t;
        // A silent right channel shares the transforms: the left channel's rounding reaches it.
        ASSERT_NEAR(sr[t], 0.0, tolerance(n, dl.scale[t])) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(KernelLengths, ConvolverSize,
                         ::testing::Values(32, 64, 128, 256, 512, 1024, 2048, 4096, 8192),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "N" + std::to_string(p.param);
                         });

TEST(PartitionedConvolver, OutputDoesNotDependOnTheBlockSize) {
    constexpr int n = 2048, frames = 3 * n + 333;
    const auto h = noise(n, 3), xl = noise(frames, 4), xr = noise(frames, 5);
    std::vector<double> refL, refR;
    for (int block : {1, 7, 64, 1024, 1025}) {
        PartitionedConvolver conv(n);
        conv.setKernel(h.data());
        auto l = xl, r = xr;
        runBlocks(conv, l, &r, block);
        if (refL.empty()) {
            refL = l;
            refR = r;
            continue;
        }
        // The schedule follows the sample position alone, so the arithmetic is the same.
        EXPECT_EQ(l, refL) << "block " << block;
        EXPECT_EQ(r, refR) << "block " << block;
    }
}

TEST(PartitionedConvolver, FloatBlocksRoundTheDoubleResult) {
    constexpr int n = 512, frames = 2000;
    const auto h = noise(n, 6);
    std::vector<float> fl(frames), fr(frames);
    std::vector<double> dl(frames), dr(frames);
    const auto x = noise(2 * frames, 7);
    for (int i = 0; i < frames; ++i) {
        fl[i] = static_cast<float>(x[2 * i]);
        fr[i] = static_cast<float>(x[2 * i + 1]);
        dl[i] = fl[i];
        dr[i] = fr[i];
    }
    PartitionedConvolver a(n), b(n);
    a.setKernel(h.data());
    b.setKernel(h.data());
    a.processBlock(fl.data(), fr.data(), frames);
    b.processBlock(dl.data(), dr.data(), frames);
    for (int i = 0; i < frames; ++i) {
        ASSERT_EQ(fl[i], static_cast<float>(dl[i])) << i;
        ASSERT_EQ(fr[i], static_cast<float>(dr[i])) << i;
    }
}

// Input x with kernel h1 up to the change, then h2 from sample `change` on.
TEST(PartitionedConvolver, NewKernelIsExactFromTheNMinus2thSampleAfterTakeOver) {
    constexpr int n = 256, change = 1000, frames = change + 3 * n;
    const auto h1 = noise(n, 30), h2 = noise(n, 31), h3 = noise(n, 32);
    const auto x = noise(frames, 33);
    PartitionedConvolver conv(n);
    conv.setKernel(h1.data());
    std::vector<double> y(frames);
    for (int t = 0; t < frames; ++t) {
        if (t == change) {
            conv.setKernel(h3.data()); // superseded before any sample is processed
            conv.setKernel(h2.data());
        }
        double r;
        conv.processStereo(x[t], 0.0, &y[t], &r);
    }
    const auto d1 = directConvolution(h1, x), d2 = directConvolution(h2, x),
               d3 = directConvolution(h3, x);
    for (int t = 0; t < change; ++t) ASSERT_NEAR(y[t], d1.y[t], tolerance(n, d1.scale[t])) << t;
    for (int t = change + n - 2; t < frames; ++t)
        ASSERT_NEAR(y[t], d2.y[t], tolerance(n, d2.scale[t])) << t;
    int mixed = 0;
    for (int t = change; t < change + n - 2; ++t) {
        const bool isOld = std::fabs(y[t] - d1.y[t]) < 1e-6,
                   isNew = std::fabs(y[t] - d2.y[t]) < 1e-6;
        if (!isOld && !isNew) ++mixed;
        EXPECT_GT(std::fabs(y[t] - d3.y[t]), 1e-6) << "the superseded kernel showed at " << t;
    }
    EXPECT_GT(mixed, 0);
}

TEST(PartitionedConvolver, SecondOfTwoKernelsBeforeTheFirstSampleIsTheOnlyOneUsed) {
    constexpr int n = 1024, frames = 3 * n;
    const auto ha = noise(n, 40), hb = noise(n, 41), x = noise(frames, 42);
    PartitionedConvolver conv(n);
    conv.setKernel(ha.data());
    conv.setKernel(hb.data());
    auto y = x;
    runBlocks(conv, y, nullptr, 100);
    const auto d = directConvolution(hb, x);
    for (int t = 0; t < frames; ++t) ASSERT_NEAR(y[t], d.y[t], tolerance(n, d.scale[t])) << t;
}

TEST(PartitionedConvolver, ResetForgetsAllInputAndRestartsLikeANewConvolver) {
    constexpr int n = 4096;
    const auto h = noise(n, 50), before = noise(5000, 51), after = noise(3 * n, 52);
    PartitionedConvolver conv(n), fresh(n);
    conv.setKernel(h.data());
    fresh.setKernel(h.data());
    auto l = before, r = before;
    runBlocks(conv, l, &r, 64);
    conv.reset();
    // Silence after the reset: nothing of the earlier input may come back.
    std::vector<double> zl(static_cast<size_t>(2 * n), 0.0), zr = zl;
    runBlocks(conv, zl, &zr, 64);
    for (size_t t = 0; t < zl.size(); ++t) {
        ASSERT_EQ(zl[t], 0.0) << t;
        ASSERT_EQ(zr[t], 0.0) << t;
    }
    conv.reset();
    auto a = after, b = after, fa = after, fb = after;
    runBlocks(conv, a, &b, 64);
    runBlocks(fresh, fa, &fb, 64);
    EXPECT_EQ(a, fa); // the same state and kernel: the same arithmetic
    EXPECT_EQ(b, fb);
}

TEST(PartitionedConvolver, AudioPathAllocatesNothing) {
    constexpr int n = 8192;
    const auto h1 = noise(n, 60), h2 = noise(n, 61);
    PartitionedConvolver conv(n);
    conv.setKernel(h1.data());
    conv.setKernel(h2.data()); // both spare buffers exist now
    conv.setKernel(h1.data());
    auto l = noise(3 * n, 62), r = noise(3 * n, 63);
    std::vector<float> fl(256, 0.25f), fr(256, -0.25f);
    tCountAllocations = true;
    tAllocations = 0;
    runBlocks(conv, l, &r, 256);
    conv.processBlock(fl.data(), fr.data(), 256);
    conv.processBlock(fl.data(), nullptr, 256);
    double a, b;
    conv.processStereo(0.5, 0.5, &a, &b);
    conv.processMono(0.5, &a);
    conv.reset();
    const long counted = tAllocations;
    tCountAllocations = false;
    EXPECT_EQ(counted, 0);
    // The control side reuses its buffers too once all three exist.
    tCountAllocations = true;
    tAllocations = 0;
    conv.setKernel(h2.data());
    const long controlCounted = tAllocations;
    tCountAllocations = false;
    EXPECT_EQ(controlCounted, 0);
}

TEST(PartitionedConvolver, InvalidSizesGiveAnInertSilentConvolver) {
    for (int size : {0, 16, 48, 100, PartitionedConvolver::kMaxSize * 2}) {
        PartitionedConvolver conv(size);
        EXPECT_EQ(conv.getSize(), 0) << size;
        const double h[1] = {1.0};
        conv.setKernel(h); // reads nothing
        double l = 1, r = 1;
        conv.processStereo(1.0, 1.0, &l, &r);
        EXPECT_EQ(l, 0.0);
        EXPECT_EQ(r, 0.0);
        std::vector<float> buf(10, 1.0f);
        conv.processBlock(buf.data(), nullptr, 10);
        EXPECT_EQ(buf, std::vector<float>(10, 0.0f));
    }
}

TEST(PartitionedConvolver, TablesServeTransformsOfTwiceItsSizeFromAnyThread) {
    constexpr int n = 1024;
    PartitionedConvolver conv(n);
    const auto x = noise(2 * n, 70);
    auto a = x;
    SplitRadixFFT::forward(2 * n, a.data(), conv.bitReversal(), conv.twiddleCount(),
                           conv.twiddles());
    SplitRadixFFT::inverse(2 * n, a.data(), conv.bitReversal(), conv.twiddleCount(),
                           conv.twiddles());
    // Two transforms of n points: rounding of a few units of log2(n) times the values n x.
    for (int i = 0; i < 2 * n; ++i)
        ASSERT_NEAR(a[i], n * x[i], 8.0 * kEps * std::log2(2.0 * n) * n);
}

// Input that both threads can recompute from the frame index alone.
double inputAt(long frame) {
    uint32_t s = static_cast<uint32_t>(frame) * 2654435761u + 12345u;
    s ^= s >> 15;
    s *= 2246822519u;
    s ^= s >> 13;
    return (s & 0xFFFF) / 32768.0 - 1.0;
}

// A control thread swaps kernels as fast as it can while the audio thread processes blocks;
// ThreadSanitizer must see no race (16384 taps: replaced kernels stay in use for a few samples
// after each take-over), every output must stay bounded, and once the last kernel is in, the
// output must be exactly its convolution (checked at every sample for 512 taps, at every 37th
// for 16384).
TEST(PartitionedConvolver, KernelsSwappedFromAnotherThreadAreTakenOverCleanly) {
    for (int n : {512, 16384}) {
        constexpr int block = 64, swaps = 300;
        std::vector<std::vector<double>> kernels;
        for (unsigned k = 0; k < 5; ++k) kernels.push_back(noise(n, 80 + k));
        const auto& last = kernels.back();
        double bound = 0; // every output mixes at most two blocks per level, each from some kernel
        for (const auto& k : kernels)
            for (double v : k) bound += 2 * std::fabs(v);
        PartitionedConvolver conv(n);
        conv.setKernel(kernels[0].data());

        std::atomic<bool> lastPublished{false};
        std::thread control([&] {
            for (int i = 0; i < swaps; ++i) {
                conv.setKernel(kernels[static_cast<size_t>(i % 4)].data());
                std::this_thread::yield();
            }
            conv.setKernel(last.data());
            lastPublished.store(true, std::memory_order_release);
        });

        long frame = 0, settledFrom = -1;
        bool bounded = true;
        std::vector<double> tail; // outputs from settledFrom on
        std::vector<double> l(block), r(block);
        const long settle = 2L * n + conv.kernelReleaseDelay();
        while (settledFrom < 0 || frame < settledFrom + settle) {
            if (settledFrom < 0 && lastPublished.load(std::memory_order_acquire))
                settledFrom = frame;
            for (int i = 0; i < block; ++i) l[i] = r[i] = inputAt(frame + i);
            conv.processBlock(l.data(), r.data(), block);
            for (int i = 0; i < block; ++i) {
                if (!(std::fabs(l[i]) <= bound) || !(std::fabs(r[i]) <= bound)) bounded = false;
                if (settledFrom >= 0) tail.push_back(l[i]);
            }
            frame += block;
        }
        control.join();
        EXPECT_TRUE(bounded) << n;

        const long step = n > 512 ? 37 : 1;
        for (long t = settledFrom + conv.kernelReleaseDelay() + n - 2; t < frame; t += step) {
            long double s = 0, a = 0;
            for (int k = 0; k < n && k <= t; ++k) {
                s += static_cast<long double>(last[k]) * inputAt(t - k);
                a += std::fabs(static_cast<long double>(last[k]) * inputAt(t - k));
            }
            ASSERT_NEAR(tail[static_cast<size_t>(t - settledFrom)], static_cast<double>(s),
                        tolerance(n, static_cast<double>(a)))
                << n << " " << t;
        }
    }
}

// The long kernels: the head, the groups whose transforms are split into stages and units (from
// 32768 taps on, with mirrored kernel spectra; from 65536 on with paired stages) and the schedule
// spread over whole periods. A direct sum of N taps per output is too slow for every sample, so
// these compare a fixed-seed sample of the outputs (plus the first ones and those around N) with
// it, and compare whole runs between block sizes and paths bit for bit.
struct Sampled {
    std::vector<size_t> at;
    std::vector<Direct> d; // one per channel given
};

Direct directAt(const std::vector<double>& h, const std::vector<double>& x,
                const std::vector<size_t>& at) {
    Direct d{std::vector<double>(at.size()), std::vector<double>(at.size())};
    for (size_t i = 0; i < at.size(); ++i) {
        long double s = 0, a = 0;
        const size_t t = at[i];
        for (size_t k = 0; k < h.size() && k <= t; ++k) {
            s += static_cast<long double>(h[k]) * x[t - k];
            a += std::fabs(static_cast<long double>(h[k]) * x[t - k]);
        }
        d.y[i] = static_cast<double>(s);
        d.scale[i] = static_cast<double>(a);
    }
    return d;
}

std::vector<size_t> sampleTimes(int n, int frames, unsigned seed) {
    std::vector<size_t> at;
    for (int t : {0, 1, 2, 63, 64, 127, 128, n / 4 - 1, n / 4, n / 2, n - 2, n - 1, n, frames - 1})
        if (t >= 0 && t < frames) at.push_back(static_cast<size_t>(t));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, frames - 1);
    for (int i = 0; i < 150; ++i) at.push_back(static_cast<size_t>(pick(rng)));
    return at;
}

class LongKernel : public ::testing::TestWithParam<int> {};

TEST_P(LongKernel, MatchesTheDirectConvolutionInBothChannelsAndMono) {
    const int n = GetParam();
    const int frames = n + n / 2 + 77; // every output from n on uses every tap
    const auto h = noise(n, 100u + static_cast<unsigned>(n));
    const auto xl = noise(frames, 101), xr = noise(frames, 102);
    PartitionedConvolver stereo(n), mono(n);
    stereo.setKernel(h.data());
    mono.setKernel(h.data());
    auto l = xl, r = xr, m = xl;
    runBlocks(stereo, l, &r, 64);
    runBlocks(mono, m, nullptr, 64);
    const auto at = sampleTimes(n, frames, 103);
    const auto dl = directAt(h, xl, at), dr = directAt(h, xr, at);
    for (size_t i = 0; i < at.size(); ++i) {
        const size_t t = at[i];
        ASSERT_NEAR(l[t], dl.y[i], tolerance(n, dl.scale[i])) << "left " << t;
        ASSERT_NEAR(r[t], dr.y[i], tolerance(n, dr.scale[i])) << "right " << t;
        ASSERT_NEAR(m[t], dl.y[i], tolerance(n, dl.scale[i])) << "mono " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(KernelLengths, LongKernel, ::testing::Values(16384, 32768, 65536, 131072),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "N" + std::to_string(p.param);
                         });

// The schedule follows the sample position alone, so any block size does the same arithmetic;
// the float path rounds the double result of the widened input; the mono path's left output is
// the stereo path's with a silent right input, up to the rounding of the head's half spectrum.
TEST(PartitionedConvolver, LongKernelsGiveTheSameBitsForEveryBlockSizeAndFormat) {
    for (int n : {32768, 131072}) {
        const int frames = n + 4096 + 33; // all taps from n on; four periods of the largest group
        const auto h = noise(n, 110), xl = noise(frames, 111), xr = noise(frames, 112);
        std::vector<float> fl(xl.begin(), xl.end()), fr(xr.begin(), xr.end());
        const std::vector<double> wl(fl.begin(), fl.end()), wr(fr.begin(), fr.end());
        std::vector<double> refL, refR, refMono;
        for (int block : {1, 7, 64, 4096}) {
            PartitionedConvolver conv(n), monoConv(n);
            conv.setKernel(h.data());
            monoConv.setKernel(h.data());
            auto l = wl, r = wr, m = wl;
            runBlocks(conv, l, &r, block);
            runBlocks(monoConv, m, nullptr, block);
            if (refL.empty()) {
                refL = l;
                refR = r;
                refMono = m;
                continue;
            }
            ASSERT_EQ(l, refL) << n << " block " << block;
            ASSERT_EQ(r, refR) << n << " block " << block;
            ASSERT_EQ(m, refMono) << n << " mono block " << block;
        }
        PartitionedConvolver floats(n), monoFloats(n);
        floats.setKernel(h.data());
        monoFloats.setKernel(h.data());
        auto gl = fl, gr = fr, gm = fl;
        for (int i = 0; i < frames; i += 64) {
            const int count = std::min(64, frames - i);
            floats.processBlock(gl.data() + i, gr.data() + i, count);
            monoFloats.processBlock(gm.data() + i, nullptr, count);
        }
        const auto at = sampleTimes(n, frames, 113);
        const auto d = directAt(h, wl, at);
        for (int t = 0; t < frames; ++t) {
            ASSERT_EQ(gl[t], static_cast<float>(refL[t])) << n << " " << t;
            ASSERT_EQ(gr[t], static_cast<float>(refR[t])) << n << " " << t;
            ASSERT_EQ(gm[t], static_cast<float>(refMono[t])) << n << " " << t;
        }
        for (size_t i = 0; i < at.size(); ++i) {
            ASSERT_NEAR(refL[at[i]], d.y[i], tolerance(n, d.scale[i])) << n << " " << at[i];
            ASSERT_NEAR(refMono[at[i]], d.y[i], tolerance(n, d.scale[i])) << n << " " << at[i];
        }
    }
}

// Kernel changes at several points of the largest partitions' schedule: the outputs before each
// change are the old kernel's convolution and from the (N - 2)-th sample after it the new one's.
TEST(PartitionedConvolver, LongKernelIsExactFromTheNMinus2thSampleAfterEveryChange) {
    constexpr int n = 32768;
    const std::vector<int> changes = {5000, 5000 + n + 1234, 5000 + 2 * n + 4321,
                                      5000 + 3 * n + 6000};
    const int frames = changes.back() + n + 500;
    std::vector<std::vector<double>> kernels;
    for (unsigned k = 0; k <= changes.size(); ++k) kernels.push_back(noise(n, 120 + k));
    const auto x = noise(frames, 125);
    PartitionedConvolver conv(n);
    conv.setKernel(kernels[0].data());
    std::vector<double> y(static_cast<size_t>(frames));
    size_t next = 0;
    for (int t = 0; t < frames; ++t) {
        if (next < changes.size() && t == changes[next]) conv.setKernel(kernels[++next].data());
        double r;
        conv.processStereo(x[t], 0.0, &y[t], &r);
    }
    // Every change comes long after the previous one was released.
    ASSERT_LT(conv.kernelReleaseDelay(), n / 8);
    for (size_t c = 0; c <= changes.size(); ++c) {
        const int from = c == 0 ? 0 : changes[c - 1] + n - 2;
        const int to = c < changes.size() ? changes[c] : frames;
        std::vector<size_t> at;
        for (int t = from; t < std::min(to, from + 40); ++t) at.push_back(static_cast<size_t>(t));
        for (int t = to - 40; t < to; ++t)
            if (t >= from + 40) at.push_back(static_cast<size_t>(t));
        for (int t = from + 40; t < to - 40; t += 997) at.push_back(static_cast<size_t>(t));
        const auto d = directAt(kernels[c], x, at);
        for (size_t i = 0; i < at.size(); ++i)
            ASSERT_NEAR(y[at[i]], d.y[i], tolerance(n, d.scale[i]))
                << "kernel " << c << " at " << at[i];
    }
}

// A kernel published while a product still uses the kernel it replaced is taken over when that
// product ends: within kernelReleaseDelay samples, and exact N - 2 samples after that.
TEST(PartitionedConvolver, KernelPublishedDuringTheReleaseDelayIsTakenOverWhenItEnds) {
    constexpr int n = 32768, first = 3000;
    const auto h1 = noise(n, 130), h2 = noise(n, 131), h3 = noise(n, 132);
    PartitionedConvolver conv(n);
    const int delay = conv.kernelReleaseDelay();
    ASSERT_GT(delay, 0); // the largest partitions' products take several samples here
    const int frames = first + 1 + delay + n + 200;
    const auto x = noise(frames, 133);
    conv.setKernel(h1.data());
    std::vector<double> y(static_cast<size_t>(frames));
    for (int t = 0; t < frames; ++t) {
        if (t == first) conv.setKernel(h2.data());
        if (t == first + 1) conv.setKernel(h3.data());
        double r;
        conv.processStereo(x[t], 0.0, &y[t], &r);
    }
    std::vector<size_t> at;
    for (int t = first + 1 + delay + n - 2; t < frames; t += 7)
        at.push_back(static_cast<size_t>(t));
    const auto d = directAt(h3, x, at);
    for (size_t i = 0; i < at.size(); ++i)
        ASSERT_NEAR(y[at[i]], d.y[i], tolerance(n, d.scale[i])) << at[i];
}

// Three kernels in quick succession need the third buffer; once the audio side has let go of
// the replaced one, the control side frees it and the transform space, and the next kernels
// (into the buffer kept, then into one built again) are still taken over exactly.
TEST(PartitionedConvolver, TrimmedControlSideFreesTheThirdBufferAndKernelsStillTakeOver) {
    constexpr int n = 32768, first = 3000;
    const auto h1 = noise(n, 150), h2 = noise(n, 151), h3 = noise(n, 152), h4 = noise(n, 153),
               h5 = noise(n, 154);
    PartitionedConvolver conv(n);
    const int delay = conv.kernelReleaseDelay();
    const int frames = first + 2 * delay + 3 * n + 400;
    const auto x = noise(frames, 155);
    conv.setKernel(h1.data());
    std::vector<double> y(static_cast<size_t>(frames));
    size_t full = 0, trimmed = 0;
    // h3 waits for h2's take-over to end, then h2's buffer is held for as long again.
    const int fourth = first + 2 + 2 * delay + 10, fifth = fourth + n + 10;
    for (int t = 0; t < frames; ++t) {
        if (t == first) conv.setKernel(h2.data());
        if (t == first + 1) conv.setKernel(h3.data());
        if (t == fourth) {
            full = conv.memoryBytes();
            conv.trimControlSide();
            trimmed = conv.memoryBytes();
            conv.setKernel(h4.data()); // into the buffer kept
        }
        if (t == fifth) conv.setKernel(h5.data()); // the buffer freed, built again
        double r;
        conv.processStereo(x[t], 0.0, &y[t], &r);
    }
    // One kernel buffer of the three (at least 2.75 N doubles) and the transform space went.
    EXPECT_GE(full - trimmed, static_cast<size_t>(2.75 * n) * sizeof(double));
    for (const auto& [h, from, to] :
         {std::tuple{&h4, fourth + n - 2, fifth}, std::tuple{&h5, fifth + n - 2, frames}}) {
        std::vector<size_t> at;
        for (int t = from; t < to; t += 11) at.push_back(static_cast<size_t>(t));
        const auto d = directAt(*h, x, at);
        for (size_t i = 0; i < at.size(); ++i)
            ASSERT_NEAR(y[at[i]], d.y[i], tolerance(n, d.scale[i])) << at[i];
    }
}

// The slots themselves: a trim frees neither what the audio side holds nor the slot the next
// write takes, only a third buffer.
TEST(ConvolverKernelSlots, TrimFreesOnlyASpareBeyondTheNextWritesSlot) {
    ConvolverKernelSlots slots(8, 4);
    auto write = [&slots](double v) {
        const int s = slots.beginWrite();
        slots.buffer(s).assign(8, v);
        slots.publish(s);
        return s;
    };
    auto ticks = [&slots](int count) {
        for (int i = 0; i < count; ++i) slots.tick();
    };
    EXPECT_EQ(0u, slots.trimSpare()); // one buffer: the active one
    const int a = write(1.0);
    ASSERT_TRUE(slots.poll());  // a active, the first one retiring
    const int b = write(2.0);   // a third buffer: two are held
    EXPECT_FALSE(slots.poll()); // waits for the retiring one
    ticks(4);
    ASSERT_TRUE(slots.poll());        // b active, a retiring
    EXPECT_EQ(0u, slots.trimSpare()); // a is held, the first one is the next write's
    ticks(4);
    const size_t freed = slots.trimSpare();
    EXPECT_EQ(8 * sizeof(double), freed);
    EXPECT_EQ(0u, slots.buffer(a).capacity());
    EXPECT_EQ(8u, slots.buffer(b).size());
    EXPECT_EQ(slots.active(), slots.buffer(b).data());
    EXPECT_EQ(2.0, slots.active()[7]);
    const int c = write(3.0); // into the buffer kept
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    ASSERT_TRUE(slots.poll());
    EXPECT_EQ(3.0, slots.active()[0]);
}

TEST(PartitionedConvolver, ResetOfALongKernelRestartsLikeANewConvolver) {
    constexpr int n = 32768;
    const auto h = noise(n, 140), before = noise(20000, 141), after = noise(n + 3000, 142);
    PartitionedConvolver conv(n), fresh(n);
    conv.setKernel(h.data());
    fresh.setKernel(h.data());
    auto l = before, r = before;
    runBlocks(conv, l, &r, 64);
    conv.reset();
    auto a = after, b = after, fa = after, fb = after;
    runBlocks(conv, a, &b, 64);
    runBlocks(fresh, fa, &fb, 64);
    EXPECT_EQ(a, fa); // the same state and kernel: the same arithmetic
    EXPECT_EQ(b, fb);
}

// The work of a sample, counted by the convolver in butterflies (a transform of n points counts
// n/2 log2 n): whatever the kernel length, no sample does more than two of the largest units
// the partitions' transforms are cut into, and no 64 samples more than eight, over two whole
// periods of the largest partitions' schedule. The former schedule put the whole transform pair
// of the largest partition, 2 (N/2) log2 N (2.2 M at 131072 taps), on one sample.
TEST(PartitionedConvolver, NoSampleCarriesMoreThanTwoUnitsOfTransformWork) {
    int log2Unit = 0;
    while ((1 << log2Unit) < ConvolverGroup::kLargestUnitPoints) ++log2Unit;
    const uint64_t unit = static_cast<uint64_t>(ConvolverGroup::kLargestUnitPoints / 2 * log2Unit);
    for (int n : {8192, 131072}) {
        PartitionedConvolver conv(n);
        conv.setKernel(noise(n, 150).data());
        uint64_t worstSample = 0, worstWindow = 0, windowStart = conv.workDone();
        for (int t = 0; t < n / 2; ++t) {
            const uint64_t before = conv.workDone();
            double l, r;
            conv.processStereo(0.25, -0.25, &l, &r);
            worstSample = std::max(worstSample, conv.workDone() - before);
            if (t % 64 == 63) {
                worstWindow = std::max(worstWindow, conv.workDone() - windowStart);
                windowStart = conv.workDone();
            }
        }
        EXPECT_LE(worstSample, 2 * unit) << n;
        EXPECT_LE(worstWindow, 8 * unit) << n;
        EXPECT_GT(worstSample, 0u) << n; // the counter counts
    }
}

} // namespace
