// The meters' envelope followers take a shorter path than their formula; they must give the
// formula's bits (the plain followers) for every meter type, rate and block, and take the plain
// path for the samples where the shorter one would differ (infinities, NaN).
#include "plugin/MeterBallistics.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Noise with bursts of silence and of loud peaks, so that the envelopes rise and fall.
std::vector<double> meterSignal(int n, uint32_t seed) {
    auto x = testsignals::noise<double>(n, seed);
    for (int i = 0; i < n; ++i) {
        if ((i / 300) % 3 == 1) x[static_cast<size_t>(i)] *= 1e-3;
        if (i % 997 == 0) x[static_cast<size_t>(i)] = 0.99;
    }
    return x;
}

} // namespace

TEST(MeterBallistics, FollowersGiveThePlainFormulasBitsForEveryTypeAndBlock) {
    const auto left = meterSignal(20000, 3), right = meterSignal(20000, 4);
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (int type = 0; type < 4; ++type) {
            const double attack = meterCoefficient(type, true, rate);
            const double release = meterCoefficient(type, false, rate);
            // A faster release than attack too, for the other branch of the step.
            for (const auto& [a, r] : {std::pair{attack, release}, std::pair{release, attack}}) {
                for (int block : {1, 5, 64, 256, 1024, 20000}) {
                    double fl = 0, fr = 0, pl = 0, pr = 0, one = 0, onePlain = 0;
                    for (int i = 0; i < 20000; i += block) {
                        const int n = std::min(block, 20000 - i);
                        updateMeterEnvelopes(fl, fr, &left[i], &right[i], n, a, r);
                        updateMeterEnvelopesPlain(pl, pr, &left[i], &right[i], n, a, r);
                        one = updateMeterEnvelope(one, &left[i], n, a, r);
                        onePlain = updateMeterEnvelopePlain(onePlain, &left[i], n, a, r);
                        ASSERT_TRUE(sameBits(fl, pl) && sameBits(fr, pr) && sameBits(one, onePlain))
                            << "type " << type << " rate " << rate << " block " << block << " at "
                            << i;
                    }
                    EXPECT_GT(fl, 0.0); // the envelopes did follow something
                }
            }
        }
    }
}

TEST(MeterBallistics, InfiniteAndNaNSamplesGiveThePlainFormulasResult) {
    const double attack = meterCoefficient(1, true, 48000.0);
    const double release = meterCoefficient(1, false, 48000.0);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {inf, -inf, nan}) {
        for (int at : {0, 17, 63}) {
            auto x = meterSignal(64, 9);
            x[static_cast<size_t>(at)] = bad;
            double fl = 0.25, fr = 0.5, pl = 0.25, pr = 0.5;
            updateMeterEnvelopes(fl, fr, x.data(), x.data(), 64, attack, release);
            updateMeterEnvelopesPlain(pl, pr, x.data(), x.data(), 64, attack, release);
            EXPECT_TRUE(sameBits(fl, pl) && sameBits(fr, pr)) << bad << " at " << at;
            EXPECT_TRUE(sameBits(updateMeterEnvelope(0.25, x.data(), 64, attack, release),
                                 updateMeterEnvelopePlain(0.25, x.data(), 64, attack, release)));
        }
    }
}
