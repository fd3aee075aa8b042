// Every kernel of the section runner against its plain loop (section after section over the
// block), bit for bit: lanes in random states, settled and ramping, channels of different
// lengths, float and double, blocks of 1 to 3000 frames, loud signals and decaying silence. The
// fused plain loop against the plain one, within rounding.
#include "dsp/SectionRunner.h"
#include "tests/support/EngineProbes.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using sectionrunner::Kernel;
using sectionrunner::LaneSet;
using sectionrunner::LaneSpan;

// Puts the widest kernel back when a test ends, whatever it forced.
struct KernelScope {
    Kernel saved = sectionrunner::activeKernel();
    ~KernelScope() { sectionrunner::forceKernel(saved); }
};

const char* nameOf(Kernel k) {
    switch (k) {
    case Kernel::Plain:
        return "Plain";
    case Kernel::Sse2:
        return "Sse2";
    case Kernel::Avx2:
        return "Avx2";
    case Kernel::Avx512:
        return "Avx512";
    case Kernel::PlainFused:
        return "PlainFused";
    }
    return "?";
}

// A stable peaking section at a random frequency, gain and Q (cookbook form).
void randomSection(std::mt19937& rng, double* out) {
    std::uniform_real_distribution<double> freq(20.0, 20000.0), gain(-15.0, 15.0), q(0.3, 8.0);
    const double g = gain(rng), f = freq(rng), width = q(rng); // in this order: the same draws
    engineprobes::peakingSection(f, g, width, 48000.0, out);
}

struct Case {
    int slots0, slots1;
    bool ramps;
    bool silent; // state that decays in silence: the float path's offsets at work
};

// The lanes of a case: random designs and state, and when ramps, some lanes ramping from a
// random point of their ramp (some of them ending inside the block, some at its first sample).
template <int N> LaneSpan fill(LaneSet<N>& set, const Case& c, uint32_t seed) {
    std::mt19937 rng(seed);
    std::memset(set.data, 0, sizeof set.data);
    const LaneSpan lanes = set.span(c.slots0, c.slots1, c.ramps);
    std::uniform_real_distribution<double> state(c.silent ? -1e-20 : -0.5, c.silent ? 1e-20 : 0.5);
    std::uniform_int_distribution<int> ramp(-40, 1000), pick(0, 3);
    for (int ch = 0; ch < 2; ++ch) {
        for (int s = 0; s < (ch == 0 ? c.slots0 : c.slots1); ++s) {
            const int lane = 2 * s + ch;
            double cur[5], target[5];
            randomSection(rng, cur);
            randomSection(rng, target);
            for (int i = 0; i < 5; ++i) lanes.at(sectionrunner::kCurrent + i, lane) = cur[i];
            for (int i = 0; i < 4; ++i) lanes.at(sectionrunner::kX1 + i, lane) = state(rng);
            int r = -1;
            if (c.ramps && pick(rng) != 0) r = pick(rng) == 0 ? 0 : ramp(rng);
            lanes.at(sectionrunner::kRampAtStart, lane) = r >= 0 ? r : -1.0;
            if (r < 0) continue;
            for (int i = 0; i < 5; ++i) {
                lanes.at(sectionrunner::kTarget + i, lane) = target[i];
                lanes.at(sectionrunner::kDelta + i, lane) = (target[i] - cur[i]) * 0.001;
            }
        }
    }
    return lanes;
}

// Runs a case through kernel k in blocks of blockSize; returns both channels' output followed
// by every lane's final state.
template <class Sample>
std::vector<Sample> runCase(Kernel k, const Case& c, int total, int blockSize, uint32_t seed) {
    EXPECT_TRUE(sectionrunner::forceKernel(k));
    static LaneSet<40> set;
    const LaneSpan lanes = fill(set, c, seed);
    auto left = c.silent ? std::vector<Sample>(static_cast<size_t>(total), Sample(0))
                         : testsignals::noise<Sample>(total, seed + 1);
    auto right = c.silent ? left : testsignals::noise<Sample>(total, seed + 2);
    auto used = [&c](int lane) { return lane / 2 < (lane % 2 ? c.slots1 : c.slots0); };
    for (int i = 0; i < total; i += blockSize) {
        const int n = std::min(blockSize, total - i);
        Sample* bufs[2] = {c.slots0 > 0 ? left.data() + i : nullptr,
                           c.slots1 > 0 ? right.data() + i : nullptr};
        LaneSpan span = lanes;
        span.ramps = false;
        for (int lane = 0; lane < 2 * 40; ++lane)
            span.ramps =
                span.ramps || (used(lane) && lanes.at(sectionrunner::kRampAtStart, lane) >= 0);
        sectionrunner::run(span, bufs, n);
        // What the cascades do between blocks: the coefficients where the ramp got to, the
        // ramp moved on.
        for (int lane = 0; lane < 2 * 40; ++lane) {
            double& r = lanes.at(sectionrunner::kRampAtStart, lane);
            if (!used(lane) || r < 0) continue;
            const double rest = r - (n - 1) > 0 ? r - (n - 1) : 0.0;
            for (int f = 0; f < 5; ++f)
                lanes.at(sectionrunner::kCurrent + f, lane) =
                    lanes.at(sectionrunner::kTarget + f, lane) -
                    rest * lanes.at(sectionrunner::kDelta + f, lane);
            r = r - n >= 0 ? r - n : -1.0;
        }
    }
    std::vector<Sample> out = left;
    out.insert(out.end(), right.begin(), right.end());
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < (ch == 0 ? c.slots0 : c.slots1); ++s)
            for (int f = sectionrunner::kX1; f <= sectionrunner::kY2; ++f)
                out.push_back(static_cast<Sample>(lanes.at(f, 2 * s + ch)));
    return out;
}

template <class Sample> void checkEveryKernel(const Case& c) {
    const KernelScope scope;
    const int total = 3000;
    const auto plain = runCase<Sample>(Kernel::Plain, c, total, total, 5);
    const auto fused = runCase<Sample>(Kernel::PlainFused, c, total, total, 5);
    for (Kernel k : {Kernel::Sse2, Kernel::Avx2, Kernel::Avx512}) {
        if (!sectionrunner::supported(k)) continue;
        const auto& reference = sectionrunner::plainOf(k) == Kernel::Plain ? plain : fused;
        for (int blockSize : {1, 2, 3, 7, 31, 32, 33, 64, 100, 256, 1000, 3000}) {
            const auto out = runCase<Sample>(k, c, total, blockSize, 5);
            ASSERT_EQ(reference.size(), out.size());
            EXPECT_EQ(0, std::memcmp(reference.data(), out.data(), out.size() * sizeof(Sample)))
                << nameOf(k) << " block " << blockSize << " slots " << c.slots0 << "/" << c.slots1
                << (c.ramps ? " ramping" : "") << (c.silent ? " silent" : "");
        }
    }
}

const Case kCases[] = {
    {8, 8, false, false}, {8, 8, true, false},  {36, 36, false, false}, {36, 36, true, false},
    {3, 5, true, false},  {5, 3, false, false}, {0, 4, true, false},    {4, 0, false, false},
    {1, 1, true, false},  {17, 9, true, false}, {8, 8, false, true},    {36, 2, true, true},
    {6, 6, true, false},  {7, 7, false, false}, {2, 2, false, true},
};

} // namespace

TEST(SectionRunner, EveryKernelGivesThePlainLoopsFloatBitsInBlocksOfAnySize) {
    for (const Case& c : kCases) checkEveryKernel<float>(c);
}

TEST(SectionRunner, EveryKernelGivesThePlainLoopsDoubleBitsInBlocksOfAnySize) {
    for (const Case& c : kCases) checkEveryKernel<double>(c);
}

// The fused order rounds differently, so its output may differ from the plain loop's in the
// last bits of each section, which the recursions carry on; held to a bound far below what the
// float output can show, and to the same final state.
template <class Sample> void checkFusedAgainstPlain(const Case& c) {
    const KernelScope scope;
    const int total = 3000;
    const auto plain = runCase<Sample>(Kernel::Plain, c, total, 256, 7);
    const auto fused = runCase<Sample>(Kernel::PlainFused, c, total, 256, 7);
    ASSERT_EQ(plain.size(), fused.size());
    double peak = 0.0, worst = 0.0;
    for (size_t i = 0; i < plain.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<double>(plain[i])));
        worst = std::max(worst, std::abs(static_cast<double>(plain[i]) - fused[i]));
    }
    const double bound = sizeof(Sample) == sizeof(float) ? 1e-5 : 1e-11;
    EXPECT_LE(worst, bound * std::max(peak, 1e-30))
        << "slots " << c.slots0 << "/" << c.slots1 << (c.ramps ? " ramping" : "")
        << (c.silent ? " silent" : "") << ", peak " << peak;
}

TEST(SectionRunner, FusedPlainLoopStaysWithinRoundingOfThePlainLoop) {
    for (const Case& c : kCases) {
        checkFusedAgainstPlain<float>(c);
        checkFusedAgainstPlain<double>(c);
    }
}

TEST(SectionRunner, KernelsTheProcessorLacksCannotBeForced) {
    const KernelScope scope;
    EXPECT_TRUE(sectionrunner::supported(Kernel::Plain));
    EXPECT_TRUE(sectionrunner::supported(Kernel::PlainFused));
    for (Kernel k :
         {Kernel::Plain, Kernel::Sse2, Kernel::Avx2, Kernel::Avx512, Kernel::PlainFused}) {
        const bool ok = sectionrunner::forceKernel(k);
        EXPECT_EQ(sectionrunner::supported(k), ok) << nameOf(k);
        if (ok) {
            EXPECT_EQ(k, sectionrunner::activeKernel()) << nameOf(k);
        }
    }
}
