#include "dsp/KaiserWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// I0 from its power series sum ((x/2)^k / k!)^2, to full double precision.
double seriesI0(double x) {
    long double term = 1, sum = 1;
    const long double q = static_cast<long double>(x) * x / 4;
    for (int k = 1; k < 500 && term > sum * 1e-21L; ++k) {
        term *= q / (static_cast<long double>(k) * k);
        sum += term;
    }
    return static_cast<double>(sum);
}

std::vector<double> ones(int n) {
    return std::vector<double>(static_cast<size_t>(n), 1.0);
}

TEST(KaiserWindow, BesselI0FollowsItsSeriesWithinTheApproximationError) {
    EXPECT_EQ(KaiserWindow::besselI0(0.0), 1.0);
    // Abramowitz and Stegun give |error| < 1.6e-7 for |x| <= 3.75 (where I0 >= 1) and < 1.9e-7
    // on sqrt(x) e^(-x) I0(x) >= 0.39 above it: relative errors below 5e-7 everywhere.
    for (double x :
         {-12.0, -3.0, 0.1, 0.5, 1.0, 2.0, 3.0, 3.7, 3.75, 3.8, 5.0, 8.0, 12.0, 20.0, 40.0, 100.0})
        EXPECT_NEAR(KaiserWindow::besselI0(x) / seriesI0(x), 1.0, 5e-7) << "x = " << x;
}

TEST(KaiserWindow, BesselI0BranchesMeetAt375) {
    const double below = KaiserWindow::besselI0(std::nextafter(3.75, 0.0));
    const double at = KaiserWindow::besselI0(3.75);
    // Both sides give 9.118946 to seven digits.
    EXPECT_NEAR(below, 9.118946, 5e-7);
    EXPECT_NEAR(at, 9.118946, 5e-7);
}

TEST(KaiserWindow, ValueIsSymmetricWithEndPointsAtOneOverI0Beta) {
    const double beta = 12.0, ends = 1.0 / KaiserWindow::besselI0(beta);
    EXPECT_NEAR(ends, 5.277e-5, 0.001e-5); // the published value to four digits
    for (int n : {2, 3, 64, 65, 2048}) {
        EXPECT_NEAR(KaiserWindow::value(beta, 0, n), ends, 1e-15 * ends) << n;
        EXPECT_NEAR(KaiserWindow::value(beta, n - 1, n), ends, 1e-15 * ends) << n;
        for (int i = 0; i < n; ++i) {
            const double v = KaiserWindow::value(beta, i, n);
            ASSERT_EQ(v, KaiserWindow::value(beta, n - 1 - i, n)) << n << " " << i;
            ASSERT_GT(v, 0.0);
            ASSERT_LE(v, 1.0);
        }
    }
    EXPECT_EQ(KaiserWindow::value(beta, 32, 65), 1.0); // odd length: the middle is the peak
    EXPECT_LT(KaiserWindow::value(beta, 32, 64), 1.0); // even: both middle samples below it
    EXPECT_GT(KaiserWindow::value(beta, 32, 64), 0.99);
}

TEST(KaiserWindow, ValueOfASingleSampleWindowIsOne) {
    EXPECT_EQ(KaiserWindow::value(12.0, 0, 1), 1.0);
    auto d = ones(1);
    KaiserWindow::apply(d.data(), 1, 12.0);
    EXPECT_EQ(d[0], 1.0);
}

TEST(KaiserWindow, ApplyMultipliesByTheCachedWindowOfItsLength) {
    constexpr int n = 8192;
    auto other = ones(100);
    KaiserWindow::apply(other.data(), 100, 3.0); // makes sure n is not the cached length
    auto a = ones(n);
    KaiserWindow::apply(a.data(), n, 12.0);
    const double ends = 1.0 / KaiserWindow::besselI0(12.0);
    EXPECT_EQ(a[0], KaiserWindow::value(12.0, 0, n));
    EXPECT_NEAR(a[0], ends, 1e-15 * ends);
    EXPECT_EQ(a[n - 1], a[0]);
    EXPECT_NEAR(a[n / 2], 1.0, 1e-7);
    for (int i = 0; i < n; ++i) ASSERT_EQ(a[i], KaiserWindow::value(12.0, i, n)) << i;
    // The key is the length alone: beta = 5 now reuses the beta = 12 window.
    auto b = ones(n);
    KaiserWindow::apply(b.data(), n, 5.0);
    EXPECT_EQ(a, b);
}

TEST(KaiserWindow, ApplyRebuildsForEveryNewLengthAndLeavesEmptyDataAlone) {
    for (int n : {64, 2048, 64, 131072, 2048}) {
        auto a = ones(n);
        KaiserWindow::apply(a.data(), n, 12.0);
        for (int i = 0; i < n; i += 1 + n / 97) ASSERT_EQ(a[i], KaiserWindow::value(12.0, i, n));
    }
    double untouched = 7.0;
    KaiserWindow::apply(&untouched, 0, 12.0);
    EXPECT_EQ(untouched, 7.0);
}

// One thread keeps asking for windows of other lengths, which replaces the cached window, while
// another keeps applying its own length: every result must be the exact window (no torn or
// freed buffer), and ThreadSanitizer must find no race.
TEST(KaiserWindow, CacheServesConcurrentCallersWithoutRaces) {
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    auto expected = [](int n) {
        std::vector<double> w(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) w[i] = KaiserWindow::value(12.0, i, n);
        return w;
    };
    const auto want512 = expected(512), want64 = expected(64), want2048 = expected(2048);
    std::thread requester([&] {
        for (int round = 0; round < 200; ++round) {
            const bool small = round % 2 == 0;
            auto a = ones(small ? 64 : 2048);
            KaiserWindow::apply(a.data(), static_cast<int>(a.size()), 12.0);
            if (a != (small ? want64 : want2048)) wrong.fetch_add(1);
        }
        stop.store(true);
    });
    int rounds = 0;
    while (!stop.load() || rounds < 50) {
        auto a = ones(512);
        KaiserWindow::apply(a.data(), 512, 12.0);
        if (a != want512) wrong.fetch_add(1);
        ++rounds;
    }
    requester.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
