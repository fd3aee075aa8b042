#include "dsp/DF1Cascade.h"
#include "tests/support/EngineProbes.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr double kFs = 48000.0;

// A cascade on its own, not bypassed: targets come straight from the test.
struct PlainCascade : DF1Cascade {
    PlainCascade() {
        setBypass(0);
        setInactive(0); // publishes the un-bypassed state
    }
};

std::vector<double> sections(std::initializer_list<std::array<double, 3>> specs) {
    std::vector<double> out;
    for (const auto& s : specs) {
        double sec[5];
        engineprobes::peakingSection(s[0], s[1], s[2], kFs, sec);
        out.insert(out.end(), sec, sec + 5);
    }
    return out;
}

template <class Sample>
void processInBlocks(DF1Cascade& f, std::vector<Sample>& buf, size_t begin, size_t end,
                     int blockSize) {
    for (size_t i = begin; i < end; i += static_cast<size_t>(blockSize)) {
        const int n = static_cast<int>(std::min(end - i, static_cast<size_t>(blockSize)));
        if constexpr (std::is_same_v<Sample, float>)
            f.processFloat(buf.data() + i, n);
        else
            f.processDouble(buf.data() + i, n);
    }
}

} // namespace

TEST(DF1Cascade, NewFilterLeavesBufferBitIdentical) {
    DF1Cascade f; // bypassed by default
    auto in = testsignals::noise<float>(512, 1);
    auto buf = in;
    f.processFloat(buf.data(), 512);
    EXPECT_EQ(0, std::memcmp(in.data(), buf.data(), in.size() * sizeof(float)));
    auto ind = testsignals::noise<double>(512, 2);
    auto bufd = ind;
    f.processDouble(bufd.data(), 512);
    EXPECT_EQ(0, std::memcmp(ind.data(), bufd.data(), ind.size() * sizeof(double)));
}

TEST(DF1Cascade, RampStartsAtOldCoefficientsAndLandsExactlyOnTarget) {
    PlainCascade f;
    const auto target = sections({{{1000.0, 9.0, 1.0}}});
    f.setTargetCoefficients(target.data());
    std::vector<double> buf(2000, 0.0);
    f.processDouble(buf.data(), 1);
    // The first sample after a new target uses the old (unity) coefficients, up to the rounding
    // of target - 1000 * delta.
    const double unity[5] = {1, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(unity[i], f.currentCoefficients()[i], 1e-15);
    EXPECT_EQ(999, f.rampRemaining());
    f.processDouble(buf.data(), 999);
    EXPECT_EQ(0, f.rampRemaining());
    for (int i = 0; i < 5; ++i) EXPECT_NE(target[i], f.currentCoefficients()[i]) << i;
    f.processDouble(buf.data(), 1); // sample index 1000 since the target: exactly the target
    for (int i = 0; i < 5; ++i) EXPECT_EQ(target[i], f.currentCoefficients()[i]) << i;
    EXPECT_LT(f.rampRemaining(), 0);
}

TEST(DF1Cascade, TargetSetMidRampRestartsFromHalfwayCoefficients) {
    PlainCascade f;
    const auto a = sections({{{500.0, 12.0, 0.7}}});
    const auto b = sections({{{4000.0, -12.0, 2.0}}});
    f.setTargetCoefficients(a.data());
    std::vector<double> buf(4000, 0.0);
    f.processDouble(buf.data(), 501); // j = 500 uses target - 500 delta: half way
    double halfway[5];
    for (int i = 0; i < 5; ++i) {
        halfway[i] = f.currentCoefficients()[i];
        EXPECT_NEAR(0.5 * (1.0 * (i == 0) + a[i]), halfway[i], 1e-12) << i;
    }
    f.setTargetCoefficients(b.data());
    f.processDouble(buf.data(), 1);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(halfway[i], f.currentCoefficients()[i], 1e-14) << i;
    EXPECT_EQ(999, f.rampRemaining());
    f.processDouble(buf.data(), 1000);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b[i], f.currentCoefficients()[i]) << i;
}

TEST(DF1Cascade, SameTargetAgainLeavesTheRunningRampAlone) {
    PlainCascade f;
    const auto a = sections({{{500.0, 12.0, 0.7}}});
    f.setTargetCoefficients(a.data());
    std::vector<double> buf(600, 0.0);
    f.processDouble(buf.data(), 500);
    f.setTargetCoefficients(a.data()); // as the engine does for channel 1 on every redesign
    f.processDouble(buf.data(), 1);
    EXPECT_EQ(499, f.rampRemaining());
    f.setOrder(4); // a new section count is a new target even with the same first section
    std::vector<double> two(a);
    two.insert(two.end(), {1.0, 0.0, 0.0, 0.0, 0.0});
    f.setTargetCoefficients(two.data());
    f.processDouble(buf.data(), 1);
    EXPECT_EQ(999, f.rampRemaining());
}

template <class Sample> void checkBlockSizeInvariance() {
    const auto first = sections({{{200.0, 6.0, 0.7}}, {{2000.0, -9.0, 3.0}}, {{9000.0, 4.0, 1.0}}});
    const auto second =
        sections({{{300.0, -6.0, 0.5}}, {{1500.0, 9.0, 1.5}}, {{12000.0, -4.0, 0.8}}});
    const size_t total = 6000, change = 1700; // the second target lands mid-ramp
    const auto input = testsignals::noise<Sample>(static_cast<int>(total), 7);

    auto run = [&](int blockSize) {
        PlainCascade f;
        f.setOrder(6);
        f.setTargetCoefficients(first.data());
        auto buf = input;
        processInBlocks(f, buf, 0, change, blockSize);
        f.setTargetCoefficients(second.data());
        processInBlocks(f, buf, change, total, blockSize);
        return buf;
    };
    const auto whole = run(static_cast<int>(total));
    for (int blockSize : {1, 7, 64, 1024, 1025}) {
        const auto blocks = run(blockSize);
        EXPECT_EQ(0, std::memcmp(whole.data(), blocks.data(), total * sizeof(Sample)))
            << "block size " << blockSize;
    }
}

TEST(DF1Cascade, BlocksOfAnySizeGiveTheSameOutputAsOneBlock) {
    checkBlockSizeInvariance<float>();
    checkBlockSizeInvariance<double>();
}

TEST(DF1Cascade, SettledCascadeHasTheMagnitudeItReports) {
    PlainCascade f;
    f.setSampleRate(static_cast<float>(kFs));
    f.setOrder(4);
    const auto target = sections({{{1000.0, 9.0, 1.0}}, {{5000.0, -6.0, 2.0}}});
    f.setTargetCoefficients(target.data());
    std::vector<double> settle(2000, 0.0);
    f.processDouble(settle.data(), 2000);
    for (double freqHz : {100.0, 1000.0, 3000.0, 5000.0, 15000.0}) {
        const int n = 48000;
        auto buf = testsignals::sine<double>(n, freqHz, kFs);
        f.processDouble(buf.data(), n);
        // After 0.5 s every transient of these sections has decayed far below 1e-6; the second
        // half holds a whole number of periods, so its RMS is exactly amplitude / sqrt 2.
        double sumSq = 0.0;
        for (int i = n / 2; i < n; ++i) sumSq += buf[i] * buf[i];
        const double measured = std::sqrt(2.0 * sumSq / (n / 2));
        EXPECT_NEAR(f.getMagnitude(static_cast<float>(freqHz)), measured, 1e-4) << freqHz;
    }
}

// The plain loop of a settled float cascade, written out: section after section over the
// block, double arithmetic, the state offset and the float output rounding.
std::vector<float> referenceFloatCascade(const std::vector<double>& coeffs,
                                         std::vector<float> buf) {
    for (size_t k = 0; k < coeffs.size() / 5; ++k) {
        const double* c = &coeffs[5 * k];
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& s : buf) {
            const double x = s;
            double y = c[0] * x + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
            x2 = x1, x1 = x, y2 = y1;
            y1 = (y + 1e-30) - 1e-30;
            float o = static_cast<float>(y1);
            o = static_cast<float>(static_cast<double>(o) + 1e-15);
            s = static_cast<float>(static_cast<double>(o) - 1e-15);
        }
    }
    return buf;
}

TEST(DF1Cascade, SettledFloatCascadeMatchesThePlainLoopBitForBit) {
    PlainCascade f;
    f.setOrder(6);
    const auto target = sections({{{80.0, 6.0, 0.7}}, {{900.0, -9.0, 4.0}}, {{7000.0, 3.0, 1.0}}});
    f.setFlat(true);
    f.setTargetCoefficients(target.data());
    std::vector<float> settle(1001, 0.0f);
    f.processFloat(settle.data(), 1001); // the ramp on silence: state stays exactly zero
    const auto in = testsignals::noise<float>(2048, 21);
    auto out = in;
    f.processFloat(out.data(), 2048);
    const auto ref = referenceFloatCascade(target, in);
    EXPECT_EQ(0, std::memcmp(ref.data(), out.data(), ref.size() * sizeof(float)));
}

TEST(DF1Cascade, MagnitudeQueryEdgeValues) {
    PlainCascade f;
    EXPECT_EQ(0.0f, f.getMagnitude(0.0f));
    f.setSampleRate(48000.0f);
    EXPECT_FLOAT_EQ(1.0f, f.getMagnitude(24000.0f)); // unity cascade at Nyquist
}

TEST(DF1Cascade, OrderSetsSectionCountForCoefficientIO) {
    PlainCascade f;
    f.setOrder(3);
    const auto target = sections({{{100.0, 3.0, 1.0}}, {{200.0, 3.0, 1.0}}});
    std::vector<double> in(20, 0.0), out(20, -7.0);
    std::copy(target.begin(), target.end(), in.begin());
    in[10] = 99.0; // beyond two sections: must not be read
    f.setTargetCoefficients(in.data());
    f.getCoefficients(out.data());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(target[i], out[i]);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(-7.0, out[i]) << "wrote past two sections";
}

TEST(DF1Cascade, SectionThatBecomesActiveStartsFromUnityWithoutHistory) {
    PlainCascade f;
    f.setOrder(4);
    const auto two = sections({{{100.0, 9.0, 1.0}}, {{3000.0, 9.0, 4.0}}});
    f.setTargetCoefficients(two.data());
    auto buf = testsignals::noise<double>(3000, 3);
    f.processDouble(buf.data(), 3000);
    f.setOrder(2);
    f.setTargetCoefficients(two.data());
    f.processDouble(buf.data(), 3000);
    // Back to two sections: the second one ramps in from unity, not from its old coefficients.
    f.setOrder(4);
    f.setTargetCoefficients(two.data());
    f.processDouble(buf.data(), 1);
    const double* c = f.currentCoefficients() + 5;
    EXPECT_NEAR(1.0, c[0], 1e-15);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(0.0, c[i], 1e-15);
}

TEST(DF1Cascade, ImmediateFlatJumpsToUnity) {
    PlainCascade f;
    const auto target = sections({{{1000.0, 12.0, 1.0}}});
    f.setTargetCoefficients(target.data());
    std::vector<double> buf(300, 0.0);
    f.processDouble(buf.data(), 300);
    f.setFlat(true);
    auto in = testsignals::noise<double>(100, 4);
    auto out = in;
    f.processDouble(out.data(), 100);
    // Unity coefficients with the state of a filter: y = x exactly, whatever the history.
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(in[i], out[i]) << i;
}

TEST(DF1Cascade, DoublePathFlushesTinyStateBeforeEachBlock) {
    PlainCascade f;
    std::vector<double> one{1e-310};
    f.processDouble(one.data(), 1); // unity: x1 = y1 = 1e-310
    EXPECT_EQ(1e-310, f.sectionState()[0]);
    const double target[5] = {1.0, 0.5, 0.0, 0.0, 0.0}; // y = x + 0.5 x1
    f.setFlat(true);
    f.setTargetCoefficients(target);
    for (int i = 0; i < 1001; ++i) { // settle the ramp on zeros
        double z = 0.0;
        f.processDouble(&z, 1);
    }
    std::vector<double> probe{1e-310};
    f.processDouble(probe.data(), 1);
    double next = 0.0;
    f.processDouble(&next, 1);
    EXPECT_EQ(0.0, next) << "1e-310 in the state was not flushed";
}

TEST(DF1Cascade, FloatPathSettlesSilenceAtTheOffsetResidue) {
    PlainCascade f;
    const auto target = sections({{{50.0, 12.0, 8.0}}}); // rings for a long time
    f.setTargetCoefficients(target.data());
    std::vector<float> buf(48000, 0.0f);
    buf[0] = 1.0f;
    for (int i = 0; i < 40; ++i) {
        f.processFloat(buf.data(), 48000);
        std::fill(buf.begin(), buf.end(), 0.0f);
    }
    f.processFloat(buf.data(), 48000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0.0, f.sectionState()[i]) << i;
    // The distance between 1e-15 and its nearest float stays behind in every sample.
    const float residue =
        static_cast<float>(static_cast<double>(static_cast<float>(1e-15)) - 1e-15);
    EXPECT_EQ(residue, buf[100]);
    EXPECT_NEAR(3.6e-24, buf[100], 0.1e-24);
}

TEST(DF1Cascade, NonFiniteInputDoesNotPoisonLaterBlocks) {
    PlainCascade f;
    const auto target = sections({{{1000.0, 6.0, 1.0}}});
    f.setTargetCoefficients(target.data());
    std::vector<double> bad(64, 0.1);
    bad[10] = std::nan("");
    f.processDouble(bad.data(), 64);
    auto good = testsignals::noise<double>(256, 5);
    f.processDouble(good.data(), 256);
    for (double s : good) ASSERT_TRUE(std::isfinite(s));
}

TEST(DF1Cascade, NonFiniteTargetIsRejected) {
    PlainCascade f;
    const auto target = sections({{{1000.0, 6.0, 1.0}}});
    f.setTargetCoefficients(target.data());
    double bad[5] = {1.0, std::nan(""), 0.0, 0.0, 0.0};
    f.setTargetCoefficients(bad);
    double out[5];
    f.getCoefficients(out);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(target[i], out[i]);
}

// One thread designs at a high rate while another processes 1024-frame blocks. Every block
// takes the newest target; once the designer stops, the audio converges to its last target.
TEST(DF1Cascade, TargetsFromAnotherThreadAreNeverLost) {
    PlainCascade f;
    f.setOrder(4);
    std::atomic<bool> designing{true};
    std::vector<double> last;
    std::thread designer([&] {
        for (int i = 0; i < 20000; ++i) {
            const double g = -12.0 + 24.0 * (i % 97) / 96.0;
            last = sections({{{200.0 + i % 500, g, 1.0}}, {{5000.0, -g, 2.0}}});
            f.setTargetCoefficients(last.data());
            if (i % 16 == 0) f.getMagnitude(1000.0f); // control-side queries interleave
        }
        designing.store(false, std::memory_order_release);
    });
    std::vector<float> buf(1024);
    auto in = testsignals::noise<float>(1024, 9);
    int blocks = 0;
    while (designing.load(std::memory_order_acquire) || blocks < 3) {
        buf = in;
        f.processFloat(buf.data(), 1024);
        ++blocks;
    }
    designer.join();
    for (int i = 0; i < 2; ++i) f.processFloat(buf.data(), 1024); // the last target's ramp
    for (int i = 0; i < 10; ++i) EXPECT_EQ(last[i], f.currentCoefficients()[i]) << i;
}
