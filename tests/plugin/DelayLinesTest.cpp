// The delay lines copy whole runs of their ring; they must behave as the sample-by-sample ring
// they stand for: blocks shorter and longer than the line, any position, exchange and write
// mixed, both lines of the bypass pair and the align line.
#include "plugin/DelayLines.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The ring as its description reads: per sample, exchange swaps with the oldest entry and
// write overwrites it.
struct PlainRing {
    std::vector<double> line;
    int pos = 0;
    explicit PlainRing(int length) : line(static_cast<size_t>(length), 0.0) {}
    void run(double* x, int n, bool exchange) {
        for (int i = 0; i < n; ++i) {
            const double old = line[static_cast<size_t>(pos)];
            line[static_cast<size_t>(pos)] = x[i];
            if (exchange) x[i] = old;
            pos = (pos + 1) % static_cast<int>(line.size());
        }
    }
};

} // namespace

TEST(DelayLines, RunsOfTheRingGiveWhatTheSampleBySampleRingGives) {
    for (int length : {1, 2, 64, 1024}) {
        auto lines = DelayLines::create(length);
        ASSERT_NE(nullptr, lines);
        PlainRing align(length), left(length), right(length);
        const int sizes[] = {1, 3, length, length + 1, 700, 2 * length + 5, 64};
        uint32_t seed = 1;
        for (int round = 0; round < 40; ++round) {
            const int n = sizes[round % 7];
            const bool exchange = (round / 3) % 2 == 0;
            auto a = testsignals::noise<double>(n, seed++),
                 l = testsignals::noise<double>(n, seed++);
            auto r = testsignals::noise<double>(n, seed++);
            auto ea = a, el = l, er = r;
            if (exchange) {
                lines->exchangeAlign(a.data(), n);
                lines->exchangeBypass(l.data(), r.data(), n);
            } else {
                lines->writeAlign(a.data(), n);
                lines->writeBypass(l.data(), r.data(), n);
            }
            align.run(ea.data(), n, exchange);
            left.run(el.data(), n, exchange);
            right.run(er.data(), n, exchange);
            const size_t bytes = static_cast<size_t>(n) * sizeof(double);
            ASSERT_EQ(0, std::memcmp(ea.data(), a.data(), bytes)) << length << " round " << round;
            ASSERT_EQ(0, std::memcmp(el.data(), l.data(), bytes)) << length << " round " << round;
            ASSERT_EQ(0, std::memcmp(er.data(), r.data(), bytes)) << length << " round " << round;
        }
        // What the lines hold comes out on a last exchange of a whole line's length.
        std::vector<double> a(static_cast<size_t>(length), 0.0), l = a, r = a;
        auto ea = a, el = l, er = r;
        lines->exchangeAlign(a.data(), length);
        lines->exchangeBypass(l.data(), r.data(), length);
        align.run(ea.data(), length, true), left.run(el.data(), length, true);
        right.run(er.data(), length, true);
        EXPECT_EQ(ea, a);
        EXPECT_EQ(el, l);
        EXPECT_EQ(er, r);
    }
}

TEST(DelayLines, AMissingRightChannelLeavesItsLineAlone) {
    auto lines = DelayLines::create(8);
    ASSERT_NE(nullptr, lines);
    auto l = testsignals::noise<double>(8, 5), r = testsignals::noise<double>(8, 6);
    lines->writeBypass(l.data(), r.data(), 8);
    auto l2 = testsignals::noise<double>(8, 7);
    lines->writeBypass(l2.data(), nullptr, 8);
    std::vector<double> outL(8, 0.0), outR(8, 0.0);
    lines->exchangeBypass(outL.data(), outR.data(), 8);
    EXPECT_EQ(l2, outL);
    EXPECT_EQ(r, outR);
}
