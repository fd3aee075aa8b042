// The merged output pass must give, to the bit, what its steps give one after the other: the
// scaled samples, both envelopes, the analyser rings and position, the clip result and the
// converted output, over blocks that wrap the ring, for every meter type, both precisions, and
// blocks with infinities and NaN (where the envelopes take the plain formula).
#include "plugin/OutputPass.h"
#include "plugin/MeterBallistics.h"
#include "tests/support/PlainOutputPass.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

template <class T> bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Noise with quiet stretches and peaks above the clip threshold, so that the envelopes rise and
// fall and some blocks clip; with `special`, an infinity and a NaN in a few blocks.
std::vector<double> passSignal(int n, uint32_t seed, bool special) {
    auto x = testsignals::noise<double>(n, seed);
    for (int i = 0; i < n; ++i) {
        if ((i / 700) % 3 == 1) x[static_cast<size_t>(i)] *= 1e-3;
        if (i % 1777 == 5) x[static_cast<size_t>(i)] = -1.3;
    }
    if (special) {
        x[static_cast<size_t>(n / 3)] = std::numeric_limits<double>::infinity();
        x[static_cast<size_t>(n / 2)] = std::numeric_limits<double>::quiet_NaN();
    }
    return x;
}

template <class Sample> void expectMergedEqualsSteps(bool special) {
    constexpr int kFrames = 12000;
    const auto left = passSignal(kFrames, 5, special), right = passSignal(kFrames, 6, false);
    auto mergedRing = std::make_unique<AnalyserRing>(),
         plainRing = std::make_unique<AnalyserRing>();
    for (int type = 0; type < 4; ++type) {
        const double attack = meterCoefficient(type, true, 48000.0);
        const double release = meterCoefficient(type, false, 48000.0);
        // The swapped pair runs the step's other branch (a release faster than the attack).
        for (const auto& [a, r] : {std::pair{attack, release}, std::pair{release, attack}}) {
            for (int block : {1, 7, 256, 1024}) {
                const OutputPassSettings settings{0.8, a, r, 1.0};
                // Starting just before the end of the ring, so that blocks wrap it.
                OutputPassState merged{0.0, 0.0, AnalyserRing::kSize - 300}, plain = merged;
                bool anyClip = false;
                for (int i = 0; i < kFrames; i += block) {
                    const int n = std::min(block, kFrames - i);
                    std::vector<double> ml(&left[i], &left[i] + n), mr(&right[i], &right[i] + n);
                    auto pl = ml, pr = mr;
                    std::vector<Sample> mOutL(n), mOutR(n), pOutL(n), pOutR(n);
                    const bool mClip =
                        finishStereoChunk(ml.data(), mr.data(), mOutL.data(), mOutR.data(), n,
                                          settings, merged, *mergedRing);
                    const bool pClip =
                        finishStereoChunkPlain(pl.data(), pr.data(), pOutL.data(), pOutR.data(), n,
                                               settings, plain, *plainRing);
                    ASSERT_TRUE(sameBits(ml, pl) && sameBits(mr, pr) && sameBits(mOutL, pOutL) &&
                                sameBits(mOutR, pOutR) && mClip == pClip &&
                                sameBits(merged.envL, plain.envL) &&
                                sameBits(merged.envR, plain.envR) &&
                                merged.writePos == plain.writePos)
                        << "type " << type << " block " << block << " at " << i;
                    anyClip |= mClip;
                }
                EXPECT_TRUE(anyClip); // the peaks at 1.3 * 0.8 are above the threshold
                std::vector<double> mHist(AnalyserRing::kSize), pHist(AnalyserRing::kSize);
                std::vector<double> mHistR(AnalyserRing::kSize), pHistR(AnalyserRing::kSize);
                mergedRing->copyHistory(mHist.data(), mHistR.data(), AnalyserRing::kSize);
                plainRing->copyHistory(pHist.data(), pHistR.data(), AnalyserRing::kSize);
                EXPECT_TRUE(sameBits(mHist, pHist) && sameBits(mHistR, pHistR));
                EXPECT_NE(mHistR[AnalyserRing::kSize - 1], 0.0); // the ring was written
            }
        }
    }
}

} // namespace

TEST(OutputPass, MergedPassGivesTheSeparateStepsBitsInBothPrecisions) {
    expectMergedEqualsSteps<float>(false);
    expectMergedEqualsSteps<double>(false);
}

TEST(OutputPass, BlocksWithInfinityOrNaNGiveTheSeparateStepsBits) {
    expectMergedEqualsSteps<float>(true);
    expectMergedEqualsSteps<double>(true);
}
