#include "dsp/SplitRadixFFT.h"

#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr long double kPiL = 3.141592653589793238462643383279502884L;

std::vector<double> noise(int count, unsigned seed) {
    return testsignals::noise<double>(count, seed, 1.0);
}

// cos and sin of 2 pi k / m for k < m, in long double, so that the direct sums below need no
// trigonometry of their own.
struct Roots {
    std::vector<long double> c, s;
    explicit Roots(int m) : c(static_cast<size_t>(m)), s(static_cast<size_t>(m)) {
        for (int k = 0; k < m; ++k) {
            c[k] = std::cos(2 * kPiL * k / m);
            s[k] = std::sin(2 * kPiL * k / m);
        }
    }
};

// Direct DFT of m interleaved complex values in long double, sign -1 for e^(-) and +1 for e^(+).
std::vector<double> naiveDft(const std::vector<double>& x, int m, int sign) {
    const Roots r(m);
    std::vector<double> out(static_cast<size_t>(2 * m));
    for (int k = 0; k < m; ++k) {
        long double re = 0, im = 0;
        for (int j = 0; j < m; ++j) {
            const int jk = static_cast<int>(static_cast<long long>(j) * k % m);
            const long double c = r.c[jk], s = sign * r.s[jk];
            re += x[2 * j] * c - x[2 * j + 1] * s;
            im += x[2 * j] * s + x[2 * j + 1] * c;
        }
        out[2 * k] = static_cast<double>(re);
        out[2 * k + 1] = static_cast<double>(im);
    }
    return out;
}

double norm2(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v * v;
    return std::sqrt(s);
}

struct Tables {
    std::vector<int> ip;
    std::vector<double> w;
    explicit Tables(int n)
        : ip(static_cast<size_t>(n / 2 + 2), 0), w(static_cast<size_t>(n), 0.0) {}
};

// Every size branch: the butterfly (2), the radix-4 kernel (4), the 8- and 16-point kernels, the
// first stage with four fixed leaves (32, 64), with the leaf routine (128, 256) and with the
// recursion (512 and up), in both directions.
class FFTSize : public ::testing::TestWithParam<int> {};

TEST_P(FFTSize, MatchesNaiveDftInBothDirections) {
    const int m = GetParam(), n = 2 * m;
    const auto x = noise(n, static_cast<unsigned>(m));
    // A transform's rounding error grows with its depth log2(m) in units of the rounding of
    // values of the size of the output's rms, which is norm2(x).
    const double tol = 4.0 * kEps * std::log2(2.0 * m) * norm2(x);
    for (int sign : {-1, +1}) {
        Tables t(n);
        auto a = x;
        SplitRadixFFT::complexTransform(n, sign, a.data(), t.ip.data(), t.w.data());
        const auto ref = naiveDft(x, m, sign);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(a[i], ref[i], tol) << "sign " << sign << " at " << i;
    }
}

TEST_P(FFTSize, ImpulseGivesOneInEveryBinAndRoundTripGainsM) {
    const int m = GetParam(), n = 2 * m;
    Tables t(n);
    std::vector<double> a(static_cast<size_t>(n), 0.0);
    a[0] = 1.0;
    SplitRadixFFT::complexTransform(n, -1, a.data(), t.ip.data(), t.w.data());
    for (int k = 0; k < m; ++k) {
        EXPECT_EQ(a[2 * k], 1.0); // sums of a single 1 and zeros are exact
        EXPECT_EQ(a[2 * k + 1], 0.0);
    }
    const auto x = noise(n, 7);
    a = x;
    SplitRadixFFT::forward(n, a.data(), t.ip.data(), t.ip[0], t.w.data());
    SplitRadixFFT::inverse(n, a.data(), t.ip.data(), t.ip[0], t.w.data());
    // Two transforms' rounding, in units of the values m * x.
    const double tol = 8.0 * kEps * std::log2(2.0 * m) * m;
    for (int i = 0; i < n; ++i) ASSERT_NEAR(a[i], m * x[i], tol);
}

TEST_P(FFTSize, ComplexExponentialLandsInItsBin) {
    const int m = GetParam(), n = 2 * m;
    std::vector<double> x(static_cast<size_t>(n));
    for (int j = 0; j < m; ++j) {
        const long double ang = 2 * kPiL * 3 * j / m;
        x[2 * j] = static_cast<double>(std::cos(ang));
        x[2 * j + 1] = static_cast<double>(std::sin(ang));
    }
    // The input itself carries rounding of one unit per value; the sum of m of them.
    const double tol = 4.0 * kEps * std::log2(2.0 * m) * m;
    for (int sign : {-1, +1}) {
        Tables t(n);
        auto a = x;
        SplitRadixFFT::complexTransform(n, sign, a.data(), t.ip.data(), t.w.data());
        const int bin = sign < 0 ? 3 % m : (m - 3 % m) % m; // bin 1 for m = 2
        for (int k = 0; k < m; ++k) {
            EXPECT_NEAR(a[2 * k], k == bin ? m : 0.0, tol) << "sign " << sign << " bin " << k;
            EXPECT_NEAR(a[2 * k + 1], 0.0, tol) << "sign " << sign << " bin " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllBranches, FFTSize,
                         ::testing::Values(2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 4096),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "M" + std::to_string(p.param);
                         });

TEST(SplitRadixFFT, TableIsRebuiltForALargerTransformAndServesSmallerOnesUnchanged) {
    Tables t(4096);
    auto small = noise(64, 1);
    SplitRadixFFT::complexTransform(64, -1, small.data(), t.ip.data(), t.w.data());
    EXPECT_EQ(t.ip[0], 16);
    auto big = noise(4096, 2);
    const auto bigRef = naiveDft(big, 2048, -1);
    SplitRadixFFT::complexTransform(4096, -1, big.data(), t.ip.data(), t.w.data());
    EXPECT_EQ(t.ip[0], 1024);
    const double bigTol = 4.0 * kEps * std::log2(4096.0) * norm2(noise(4096, 2));
    for (int i = 0; i < 4096; ++i) ASSERT_NEAR(big[i], bigRef[i], bigTol);

    const auto ipBefore = t.ip;
    const auto wBefore = t.w;
    const auto x = noise(64, 3);
    auto a = x;
    SplitRadixFFT::complexTransform(64, +1, a.data(), t.ip.data(), t.w.data());
    EXPECT_EQ(t.ip, ipBefore);
    EXPECT_EQ(t.w, wBefore);
    const auto ref = naiveDft(x, 32, +1);
    const double tol = 4.0 * kEps * std::log2(64.0) * norm2(x);
    for (int i = 0; i < 64; ++i) ASSERT_NEAR(a[i], ref[i], tol);
}

TEST(SplitRadixFFT, TwiddleTableHoldsItsSubTablesOfCosinesAndSines) {
    constexpr int nw = 256;
    std::vector<int> ip(2 + 16, -1);
    std::vector<double> w(nw, 0.0);
    SplitRadixFFT::makeTwiddles(nw, ip.data(), w.data());
    EXPECT_EQ(ip[0], nw);
    EXPECT_EQ(ip[1], 1);
    // The sub-table of length h starts at nw - 2h; entries 4q.. are cos, sin of q pi/h and
    // cos, -sin of 3q pi/h. The copies between sub-tables are exact; the values are within a
    // unit or two of rounding of the library's cos and sin.
    const double tol = 4.0 * kEps;
    for (int h = nw / 2; h >= 8; h /= 2) {
        const double* t = w.data() + nw - 2 * h;
        const double d = std::atan(1.0) / h; // (pi/4)/h
        EXPECT_EQ(t[0], 1.0);
        EXPECT_NEAR(t[1], std::cos(std::atan(1.0)), tol);
        EXPECT_NEAR(t[2], 0.5 / std::cos(2 * d), tol);
        EXPECT_NEAR(t[3], 0.5 / std::cos(6 * d), tol);
        for (int j = 4; j < h; j += 4) {
            EXPECT_NEAR(t[j], std::cos(j * d), tol) << "h " << h << " j " << j;
            EXPECT_NEAR(t[j + 1], std::sin(j * d), tol);
            EXPECT_NEAR(t[j + 2], std::cos(3 * j * d), tol);
            EXPECT_NEAR(t[j + 3], -std::sin(3 * j * d), tol);
        }
    }
    const double* t4 = w.data() + nw - 8;
    EXPECT_NEAR(t4[2], std::cos(std::atan(1.0) / 2), tol);
    EXPECT_NEAR(t4[3], std::sin(std::atan(1.0) / 2), tol);
    // Bit-reversal offsets: ip[m + k] = 8 m reverse(k) for the largest m built, here m = 8
    // (2 + 2^floor(log2(256)/2) = 18 ints).
    const int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(ip[8 + k], 64 * rev3[k]);
}

TEST(SplitRadixFFT, CosineTableHoldsHalvedCosinesAndSines) {
    constexpr int nc = 2048;
    std::vector<int> ip(2, 0);
    std::vector<double> c(nc, 0.0);
    SplitRadixFFT::makeCosines(nc, ip.data(), c.data());
    EXPECT_EQ(ip[1], nc);
    const double d = std::atan(1.0) / (nc / 2);
    const double tol = 2.0 * kEps; // one rounding of cos/sin and an exact halving
    EXPECT_NEAR(c[0], std::cos(std::atan(1.0)), tol);
    EXPECT_EQ(c[nc / 2], 0.5 * c[0]);
    for (int j = 1; j < nc / 2; ++j) {
        ASSERT_NEAR(c[j], 0.5 * std::cos(j * d), tol);
        ASSERT_NEAR(c[nc - j], 0.5 * std::sin(j * d), tol);
    }
}

// Direct real DFT in the transform's output convention.
std::vector<double> naiveRealDft(const std::vector<double>& x) {
    const int n = static_cast<int>(x.size());
    const Roots r(n);
    std::vector<double> out(x.size());
    long double dc = 0, nyq = 0;
    for (int j = 0; j < n; ++j) {
        dc += x[j];
        nyq += (j % 2 ? -1 : 1) * x[j];
    }
    out[0] = static_cast<double>(dc);
    out[1] = static_cast<double>(nyq);
    for (int k = 1; k < n / 2; ++k) {
        long double re = 0, im = 0;
        for (int j = 0; j < n; ++j) {
            const int jk = static_cast<int>(static_cast<long long>(j) * k % n);
            re += x[j] * r.c[jk];
            im += x[j] * r.s[jk];
        }
        out[2 * k] = static_cast<double>(re);
        out[2 * k + 1] = static_cast<double>(im);
    }
    return out;
}

TEST(SplitRadixFFT, RealTransformMatchesNaiveRealDft) {
    constexpr int n = SplitRadixFFT::kRealSize;
    const auto x = noise(n, 11);
    std::vector<int> ip(2 + 64, 0);
    std::vector<double> w(n / 2, 0.0);
    auto a = x;
    SplitRadixFFT::realTransform(n, 1, a.data(), ip.data(), w.data());
    EXPECT_EQ(ip[0], 2048);
    EXPECT_EQ(ip[1], 2048);
    const auto ref = naiveRealDft(x);
    const double tol = 4.0 * kEps * std::log2(double(n)) * norm2(x); // as for complex transforms
    for (int i = 0; i < n; ++i) ASSERT_NEAR(a[i], ref[i], tol) << "at " << i;
}

TEST(SplitRadixFFT, RealTransformPutsDcAndNyquistFirstAndSinesWithPositiveSign) {
    constexpr int n = SplitRadixFFT::kRealSize;
    struct Case {
        const char* name;
        long double (*signal)(int);
        int index;
        double expected;
    };
    const Case cases[] = {
        {"cos 5", [](int j) { return std::cos(2 * kPiL * 5 * j / n); }, 10, n / 2.0},
        {"cos 5 imag", [](int j) { return std::cos(2 * kPiL * 5 * j / n); }, 11, 0.0},
        {"sin 5", [](int j) { return std::sin(2 * kPiL * 5 * j / n); }, 11, n / 2.0},
        {"ones dc", [](int) { return 1.0L; }, 0, n},
        {"ones nyquist", [](int) { return 1.0L; }, 1, 0.0},
        {"alternating dc", [](int j) { return j % 2 ? -1.0L : 1.0L; }, 0, 0.0},
        {"alternating nyquist", [](int j) { return j % 2 ? -1.0L : 1.0L; }, 1, n},
    };
    for (const auto& c : cases) {
        std::vector<int> ip(2 + 64, 0);
        std::vector<double> w(n / 2, 0.0);
        std::vector<double> a(n);
        for (int j = 0; j < n; ++j) a[j] = static_cast<double>(c.signal(j));
        SplitRadixFFT::realTransform(n, 1, a.data(), ip.data(), w.data());
        // Rounding of n unit-sized values through log2(n) stages.
        EXPECT_NEAR(a[c.index], c.expected, 4.0 * kEps * std::log2(double(n)) * n) << c.name;
    }
}

TEST(SplitRadixFFT, RealPreProcessUndoesTheRealTransform) {
    constexpr int n = SplitRadixFFT::kRealSize;
    const auto x = noise(n, 5);
    std::vector<int> ip(2 + 64, 0);
    std::vector<double> w(n / 2, 0.0);
    auto a = x;
    SplitRadixFFT::realTransform(n, 1, a.data(), ip.data(), w.data());
    // The inverse real transform: unpack DC and Nyquist, pre-process, e^(-) half-length transform.
    a[1] = 0.5 * (a[0] - a[1]);
    a[0] -= a[1];
    SplitRadixFFT::realPreProcess(n, a.data(), ip[1], w.data() + ip[0]);
    SplitRadixFFT::forward(n, a.data(), ip.data(), ip[0], w.data());
    const double tol = 8.0 * kEps * std::log2(double(n)) * (n / 2); // two transforms, gain n/2
    for (int j = 0; j < n; ++j) ASSERT_NEAR(a[j], (n / 2) * x[j], tol) << "at " << j;
}

// The instruction-set paths. Each test forces one path for its duration and then returns to the
// fastest; paths this CPU lacks are skipped.
using SplitRadixFFT::Isa;

struct PathGuard {
    explicit PathGuard(Isa isa) : ok(SplitRadixFFT::setIsaForTesting(isa)) {}
    ~PathGuard() { SplitRadixFFT::resetIsa(); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;
    const bool ok;
};

const char* isaName(Isa isa) {
    return isa == Isa::kPlain ? "Plain" : isa == Isa::kSse2 ? "Sse2" : "Avx2";
}

// One complex transform of x on the given path (the tables are built outside it).
std::vector<double> complexOn(Isa isa, const std::vector<double>& x, int sign) {
    const int n = static_cast<int>(x.size());
    Tables t(n);
    SplitRadixFFT::makeTwiddles(std::max(n / 4, 1), t.ip.data(), t.w.data());
    PathGuard guard(isa);
    auto a = x;
    if (sign < 0)
        SplitRadixFFT::forward(n, a.data(), t.ip.data(), t.ip[0], t.w.data());
    else
        SplitRadixFFT::inverse(n, a.data(), t.ip.data(), t.ip[0], t.w.data());
    return a;
}

std::vector<double> realOn(Isa isa, const std::vector<double>& x) {
    const int n = static_cast<int>(x.size());
    std::vector<int> ip(static_cast<size_t>(n / 2 + 2), 0);
    std::vector<double> w(static_cast<size_t>(n / 2), 0.0);
    PathGuard guard(isa);
    auto a = x;
    SplitRadixFFT::realForward(n, a.data(), ip.data(), w.data());
    return a;
}

class FFTPath : public ::testing::TestWithParam<Isa> {
protected:
    void SetUp() override {
        if (!SplitRadixFFT::isaAvailable(GetParam())) GTEST_SKIP() << "CPU lacks this path";
    }
};

TEST_P(FFTPath, IsTakenWhenForced) {
    PathGuard guard(GetParam());
    ASSERT_TRUE(guard.ok);
    EXPECT_EQ(SplitRadixFFT::activeIsa(), GetParam());
}

TEST_P(FFTPath, ComplexTransformsMatchNaiveDft) {
    for (int m = 2; m <= 4096; m *= 2) {
        const int n = 2 * m;
        const auto x = noise(n, static_cast<unsigned>(100 + m));
        // As for FFTSize: log2(m) stages of rounding at the size of the output's rms.
        const double tol = 4.0 * kEps * std::log2(2.0 * m) * norm2(x);
        for (int sign : {-1, +1}) {
            const auto a = complexOn(GetParam(), x, sign);
            const auto ref = naiveDft(x, m, sign);
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(a[i], ref[i], tol) << "m " << m << " sign " << sign << " at " << i;
        }
    }
}

// Every path does the plain path's operations in the same order without fused multiply-adds, so
// the results are equal to the bit: the convolver and the kernel designs depend on that for
// outputs that do not depend on the CPU.
TEST_P(FFTPath, ComplexTransformsGiveThePlainPathsBits) {
    for (int m = 2; m <= (1 << 20); m *= 2) {
        const auto x = noise(2 * m, static_cast<unsigned>(m));
        for (int sign : {-1, +1})
            ASSERT_EQ(complexOn(GetParam(), x, sign), complexOn(Isa::kPlain, x, sign))
                << "m " << m << " sign " << sign;
    }
}

// The paths read the sub-tables and bit-reversal offsets from the end and the start of the
// table; one built for the largest size must give every smaller transform the same bits.
TEST_P(FFTPath, ComplexTransformsOnALargerTableGiveThePlainPathsBits) {
    constexpr int kTableN = 1 << 18; // doubles: 2^17 points
    Tables t(kTableN);
    SplitRadixFFT::makeTwiddles(kTableN / 4, t.ip.data(), t.w.data());
    for (int m = 2; m < kTableN / 2; m *= 2) {
        const auto x = noise(2 * m, static_cast<unsigned>(3 * m));
        for (int sign : {-1, +1}) {
            std::vector<double> out[2];
            const Isa isas[2] = {GetParam(), Isa::kPlain};
            for (int p = 0; p < 2; ++p) {
                PathGuard guard(isas[p]);
                out[p] = x;
                if (sign < 0)
                    SplitRadixFFT::forward(2 * m, out[p].data(), t.ip.data(), t.ip[0], t.w.data());
                else
                    SplitRadixFFT::inverse(2 * m, out[p].data(), t.ip.data(), t.ip[0], t.w.data());
            }
            ASSERT_EQ(out[0], out[1]) << "m " << m << " sign " << sign;
        }
    }
}

TEST_P(FFTPath, RealTransformsAndStepsGiveThePlainPathsBits) {
    for (int n = 32; n <= (1 << 18); n *= 2) {
        const auto x = noise(n, static_cast<unsigned>(n + 1));
        ASSERT_EQ(realOn(GetParam(), x), realOn(Isa::kPlain, x)) << "n " << n;
    }
    // realTransform itself, and the pre-processing step of the inverse real transform.
    constexpr int n = SplitRadixFFT::kRealSize;
    const auto x = noise(n, 9);
    std::vector<double> out[2], pre[2];
    const Isa isas[2] = {GetParam(), Isa::kPlain};
    for (int p = 0; p < 2; ++p) {
        std::vector<int> ip(2 + 64, 0);
        std::vector<double> w(n / 2, 0.0);
        PathGuard guard(isas[p]);
        out[p] = x;
        SplitRadixFFT::realTransform(n, 1, out[p].data(), ip.data(), w.data());
        pre[p] = x;
        SplitRadixFFT::realPreProcess(n, pre[p].data(), ip[1], w.data() + ip[0]);
    }
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(pre[0], pre[1]);
}

TEST_P(FFTPath, RealForwardOfEverySizeMatchesNaiveRealDft) {
    for (int n = 32; n <= 4096; n *= 2) {
        const auto x = noise(n, static_cast<unsigned>(n));
        const auto a = realOn(GetParam(), x);
        const auto ref = naiveRealDft(x);
        const double tol = 4.0 * kEps * std::log2(double(n)) * norm2(x); // as for complex ones
        for (int i = 0; i < n; ++i) ASSERT_NEAR(a[i], ref[i], tol) << "n " << n << " at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Isas, FFTPath, ::testing::Values(Isa::kPlain, Isa::kSse2, Isa::kAvx2),
                         [](const ::testing::TestParamInfo<Isa>& p) { return isaName(p.param); });

TEST(SplitRadixFFT, FastestAvailablePathIsTakenByDefault) {
    SplitRadixFFT::resetIsa();
    const Isa best = SplitRadixFFT::isaAvailable(Isa::kAvx2) ? Isa::kAvx2 : Isa::kSse2;
    EXPECT_EQ(SplitRadixFFT::activeIsa(), best);
    EXPECT_TRUE(SplitRadixFFT::isaAvailable(Isa::kPlain));
    EXPECT_TRUE(SplitRadixFFT::isaAvailable(Isa::kSse2)); // part of every x86-64 CPU
}

} // namespace
