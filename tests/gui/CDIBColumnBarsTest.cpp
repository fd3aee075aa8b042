#include "gui/CDIB.h"
#include "gui/ThickLineRaster.h"

#include "tests/gui/SurfaceProbe.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// The bars of a run of columns, drawn row by row, against the same bars drawn one column at a
// time: byte for byte on random backgrounds, for every kind of input the per-column routine
// accepts.
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class Randoms {
public:
    explicit Randoms(unsigned seed) : rng(seed) {}
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(integer(0, 255)); }

    // A bar end near a surface of height h, mostly on it (a quarter of them whole or on a
    // quarter-pixel grid, so that ends on row lines occur), else one of the awkward kinds.
    float end(float h) {
        switch (integer(0, 19)) {
        case 0:
            return kNaN;
        case 1:
            return integer(0, 1) ? kInf : -kInf;
        case 2:
            return h + uniform(0, 20); // below the surface
        case 3:
            return -uniform(0, 20); // above it
        case 4:
            return (integer(0, 1) ? 1.0f : -1.0f) * std::ldexp(uniform(1, 2), integer(17, 127));
        case 5:
            return std::ldexp(uniform(-1, 1), integer(-149, -120)); // denormal or tiny
        case 6:
            return h;
        case 7:
        case 8:
            return static_cast<float>(integer(0, static_cast<int>(h)));
        case 9:
        case 10:
            return std::round(uniform(0, h) * 4) / 4;
        default:
            return uniform(0, h);
        }
    }

    float opacity() {
        const float kinds[] = {1, 0.5f, 0.25f, 0.15f, 0, 1.7f, -0.3f, kNaN, kInf};
        const int k = integer(0, 11);
        return k < 9 ? kinds[k] : uniform(0, 1);
    }

private:
    std::mt19937 rng;
};

void fillRandom(Randoms& r, std::uint8_t* pixels, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) pixels[i] = r.byte();
}

// The bars as drawColumnBars promises them: one vertical thick line per column, in turn.
void barsOneByOne(CDIB& s, int firstColumn, int count, const float* tops, float bottom, int red,
                  int green, int blue, float opacity) {
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(firstColumn + i) + 0.5f;
        s.drawThickLine(x, tops[i], x, bottom, 1.0f, red, green, blue, opacity);
    }
}

struct Bars {
    int firstColumn = 0;
    std::vector<float> tops;
    float bottom = 0;
    int red = 0, green = 0, blue = 0;
    float opacity = 1;
};

// Draws the passes in order with both routines on copies of the same random surface; the first
// difference.
::testing::AssertionResult sameBytes(Randoms& r, int w, int h, const std::vector<Bars>& passes) {
    CDIB rows(w, h), columns(w, h);
    const std::size_t bytes = static_cast<std::size_t>(4 * w * h);
    fillRandom(r, rows.pixels, bytes);
    std::copy(rows.pixels, rows.pixels + bytes, columns.pixels);
    for (const Bars& b : passes) {
        const int count = static_cast<int>(b.tops.size());
        rows.drawColumnBars(b.firstColumn, count, b.tops.data(), b.bottom, b.red, b.green, b.blue,
                            b.opacity);
        barsOneByOne(columns, b.firstColumn, count, b.tops.data(), b.bottom, b.red, b.green, b.blue,
                     b.opacity);
    }
    const std::vector<std::uint8_t> got = surfaceprobe::copyOf(rows);
    const std::vector<std::uint8_t> want = surfaceprobe::copyOf(columns);
    if (got == want) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "surface " << w << " x " << h << ": " << surfaceprobe::differences(got, want, w);
    for (const Bars& b : passes) {
        failure << "\n  first column " << b.firstColumn << ", bottom " << b.bottom << ", opacity "
                << b.opacity << ", colour " << b.red << " " << b.green << " " << b.blue << ", tops";
        for (float t : b.tops) failure << " " << t;
    }
    return failure;
}

// The surfaces: one pixel, one row, one column, widths on both sides of a multiple of four and
// of the routine's run of 64 columns.
constexpr int kSizes[][2] = {{1, 1},  {1, 7},  {4, 1},   {5, 1},  {7, 3},
                             {13, 9}, {64, 6}, {67, 12}, {130, 5}};

TEST(CDIBColumnBars, RandomBarsGiveTheOneColumnLinesBytes) {
    Randoms r(5209);
    for (int n = 0; n < 6000; ++n) {
        const int w = kSizes[n % 9][0], h = kSizes[n % 9][1];
        const float fh = static_cast<float>(h);
        std::vector<Bars> passes(1 + n % 2); // the analyser's two passes, or one
        for (Bars& b : passes) {
            const int count = r.integer(0, 5) == 0 ? r.integer(-3, 2) : r.integer(1, w + 8);
            b.firstColumn = r.integer(-6, 3);
            if (r.integer(0, 9) == 0) b.firstColumn = r.integer(w - 3, w + 4);
            if (count > 0) b.tops.resize(static_cast<std::size_t>(count));
            for (float& t : b.tops) t = r.end(fh);
            b.bottom = r.integer(0, 2) != 0 ? fh : r.end(fh);
            b.red = r.integer(-20, 275);
            b.green = r.integer(0, 255);
            b.blue = r.integer(0, 255);
            b.opacity = r.opacity();
        }
        ASSERT_TRUE(sameBytes(r, w, h, passes)) << "case " << n;
    }
}

TEST(CDIBColumnBars, AwkwardRunsGiveTheOneColumnLinesBytes) {
    Randoms r(6310);
    // All tops of one kind at once, on a surface 67 x 12 (bottom 12 unless the case says).
    struct Case {
        const char* name;
        int firstColumn, count;
        float top, bottom, opacity;
    };
    const Case cases[] = {
        {"not-a-number tops", 0, 67, kNaN, 12, 1},
        {"infinite tops", 0, 67, kInf, 12, 1},
        {"minus infinite tops", 0, 67, -kInf, 12, 1},
        {"not-a-number bottom", 0, 67, 3.5f, kNaN, 1},
        {"infinite bottom", 0, 67, 3.5f, kInf, 0.5f},
        {"tops below the surface", 0, 67, 40, 12, 1},
        {"tops above the surface", 0, 67, -40, 12, 0.25f},
        {"tops below the bottom", 0, 67, 11.25f, 4.5f, 1},
        {"top at the bottom", 0, 67, 12, 12, 1},
        {"whole tops", 0, 67, 3, 12, 0.15f},
        {"fractional tops", 0, 67, 3.7f, 12, 0.15f},
        {"bottom inside a row", 0, 67, 0.3f, 5.6f, 1},
        {"one row", 0, 67, 5.1f, 5.9f, 1},
        {"two rows", 0, 67, 5.5f, 6.5f, 1},
        {"huge tops", 0, 67, -3e38f, 3e38f, 1},
        {"ends beyond the far clip", 0, 67, -1e7f, 2e5f, 0.5f},
        {"no columns", 0, 0, 3, 12, 1},
        {"first column negative", -20, 40, 2.5f, 12, 1},
        {"first column beyond the width", 67, 30, 2.5f, 12, 1},
        {"first column far left", -(1 << 30), 70, 2.5f, 12, 1},
        {"first column far right", INT_MAX - 70, 70, 2.5f, 12, 1},
        {"from the lowest int", INT_MIN, 70, 2.5f, 12, 1},
        {"run ending past the width", 60, 20, 2.5f, 12, 1},
        {"opacity zero", 0, 67, 2.5f, 12, 0},
        {"opacity above one", 0, 67, 2.5f, 12, 1.7f},
        {"opacity not a number", 0, 67, 2.5f, 12, kNaN},
        {"opacity negative", 0, 67, 2.5f, 12, -0.5f},
    };
    for (const Case& c : cases) {
        // The same kind, plus its neighbours on a quarter pixel, so that adjacent lanes differ.
        Bars b{c.firstColumn, std::vector<float>(static_cast<std::size_t>(c.count)),
               c.bottom,      300,
               128,           -5,
               c.opacity};
        for (std::size_t i = 0; i < b.tops.size(); ++i)
            b.tops[i] = c.top + (i % 3 == 0 ? 0.0f : static_cast<float>(i % 5) * 0.25f);
        EXPECT_TRUE(sameBytes(r, 67, 12, {b})) << c.name;
    }
}

TEST(CDIBColumnBars, BarsOfPartialRowsBlendByTheirCoverage) {
    // White over black, bottom 3.5: column 0 from 0.25 (rows 0.75, 1, 1, 0.5), column 1 from 1.5,
    // column 2 from 2, column 3 from 2.75, column 4 not a number (nothing). Each pixel is
    // (255 * trunc(c * 65536)) >> 16.
    CDIB s(5, 4);
    const float tops[5] = {0.25f, 1.5f, 2, 2.75f, kNaN};
    s.drawColumnBars(0, 5, tops, 3.5f, 255, 255, 255, 1);
    const int want[4][5] = {
        {191, 0, 0, 0, 0},
        {255, 127, 0, 0, 0},
        {255, 255, 255, 63, 0},
        {127, 127, 127, 127, 0},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const int v = want[y][x];
            EXPECT_EQ(surfaceprobe::at(s, x, y), (surfaceprobe::Bytes{v, v, v, 0}))
                << x << ", " << y;
        }
}

TEST(CDIBColumnBars, ASurfaceWithoutPixelsOrNoTopsDrawsNothing) {
    CDIB none(0, 0);
    const float tops[4] = {1, 2, 3, 4};
    none.drawColumnBars(0, 4, tops, 8, 255, 255, 255, 1);
    EXPECT_EQ(none.pixels, nullptr);
    CDIB s(4, 8);
    surfaceprobe::fill(s, 11, 22, 33, 77);
    const std::vector<std::uint8_t> before = surfaceprobe::copyOf(s);
    s.drawColumnBars(0, 4, nullptr, 8, 255, 255, 255, 1);
    EXPECT_EQ(surfaceprobe::copyOf(s), before);
}

TEST(CDIBColumnBars, RecordedBarsLogTheOneColumnLinesBlends) {
    // Both surfaces record; the logs must hold the same entries (a replay of one over other
    // pixels then draws the same bars), and the bytes must agree.
    Randoms r(8512);
    std::size_t logged = 0;
    for (int n = 0; n < 200; ++n) {
        const int w = kSizes[n % 9][0], h = kSizes[n % 9][1];
        std::vector<ThickLineRaster::BlendLog::Entry> rowsStore(4096), columnsStore(4096);
        ThickLineRaster::BlendLog rowsLog{rowsStore.data(), rowsStore.size()};
        ThickLineRaster::BlendLog columnsLog{columnsStore.data(), columnsStore.size()};
        CDIB rows(w, h), columns(w, h);
        rows.recordThickLineBlends(&rowsLog);
        columns.recordThickLineBlends(&columnsLog);
        std::vector<float> tops(static_cast<std::size_t>(w + 4));
        for (float& t : tops) t = r.end(static_cast<float>(h));
        const float bottom =
            r.integer(0, 3) != 0 ? static_cast<float>(h) : r.end(static_cast<float>(h));
        const int count = static_cast<int>(tops.size());
        for (int pass = 0; pass < 2; ++pass) {
            const int grey = pass == 0 ? 255 : 90;
            const float opacity = pass == 0 ? 0.5f : r.opacity();
            rows.drawColumnBars(-2, count, tops.data(), bottom, grey, grey, 40, opacity);
            barsOneByOne(columns, -2, count, tops.data(), bottom, grey, grey, 40, opacity);
        }
        ASSERT_FALSE(columnsLog.overflowed);
        ASSERT_EQ(rowsLog.overflowed, columnsLog.overflowed);
        ASSERT_EQ(rowsLog.size, columnsLog.size) << "case " << n;
        for (std::size_t i = 0; i < rowsLog.size; ++i) {
            ASSERT_EQ(rowsStore[i].offset, columnsStore[i].offset)
                << "case " << n << " entry " << i;
            ASSERT_EQ(rowsStore[i].word, columnsStore[i].word) << "case " << n << " entry " << i;
        }
        ASSERT_EQ(surfaceprobe::copyOf(rows), surfaceprobe::copyOf(columns)) << "case " << n;
        logged += rowsLog.size;
    }
    EXPECT_GT(logged, 1000u); // the cases do blend
}

// The raster routine alone, against fillRectangle on each column, for arbitrary ends of each
// rectangle (the drawing routine above only hands it ordered, clipped ones).
TEST(CDIBColumnBars, TheRasterRunGivesFillRectanglesBytesForAnyEnds) {
    Randoms r(7411);
    for (int n = 0; n < 4000; ++n) {
        const int w = kSizes[n % 9][0], h = kSizes[n % 9][1];
        const float fh = static_cast<float>(h);
        const int first = r.integer(-5, 2), count = r.integer(0, w + 6);
        std::vector<float> tops(static_cast<std::size_t>(count) + 1),
            bottoms(static_cast<std::size_t>(count) + 1);
        for (int i = 0; i < count; ++i) {
            tops[static_cast<std::size_t>(i)] = r.end(fh);
            bottoms[static_cast<std::size_t>(i)] = r.integer(0, 1) ? fh : r.end(fh);
        }
        const ThickLineRaster::Paint paint = {r.integer(-20, 275), r.integer(0, 255),
                                              r.integer(0, 255), r.opacity()};
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(4 * w * h));
        fillRandom(r, rows.data(), rows.size());
        std::vector<std::uint8_t> columns = rows;
        ThickLineRaster::fillColumns({rows.data(), w, h, 4 * w}, first, count, tops.data(),
                                     bottoms.data(), paint);
        for (int i = 0; i < count; ++i) {
            const float left = static_cast<float>(first + i);
            ThickLineRaster::fillRectangle({columns.data(), w, h, 4 * w}, left, left + 1.0f,
                                           tops[static_cast<std::size_t>(i)],
                                           bottoms[static_cast<std::size_t>(i)], paint);
        }
        ASSERT_EQ(rows, columns) << "case " << n << ": "
                                 << surfaceprobe::differences(rows, columns, w);
    }
}

// Every row between a bar's first and last is blended in vector form, four columns at a time:
// every old byte against every paint byte, at weights from 0 to 65536, in each lane of a group
// and in the columns after the last whole group, against old + (((v - old) * k) >> 16)
// computed here.
TEST(CDIBColumnBars, RowsBetweenBlendEveryByteAsTheIntegerFormula) {
    const int weights[] = {0, 1, 255, 256, 4095, 16384, 32767, 32768, 40000, 65535, 65536};
    constexpr int kRows = 258, kColumns = 6;
    constexpr int kStride = 4 * kColumns;
    std::vector<std::uint8_t> pixels(kStride * kRows);
    const float tops[kColumns] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const float bottoms[kColumns] = {257.5f, 257.5f, 257.5f, 257.5f, 257.5f, 257.5f};
    for (int v = 0; v < 256; ++v)
        for (int k : weights) {
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kColumns; ++x) {
                    std::uint8_t* p = &pixels[static_cast<std::size_t>(y * kStride + 4 * x)];
                    const int old = (y + v + 37 * x) & 255;
                    p[0] = static_cast<std::uint8_t>(old);
                    p[1] = static_cast<std::uint8_t>(255 - old);
                    p[2] = static_cast<std::uint8_t>(old ^ 0x5A);
                    p[3] = static_cast<std::uint8_t>(y + x);
                }
            const std::vector<std::uint8_t> before = pixels;
            // Rows 1 .. 256 lie wholly inside; opacity k / 65536 is exact, so their weight is k.
            ThickLineRaster::fillColumns({pixels.data(), kColumns, kRows, kStride}, 0, kColumns,
                                         tops, bottoms,
                                         {v, 255 - v, v / 2, static_cast<float>(k) / 65536.0f});
            const int paint[3] = {v / 2, 255 - v, v}; // blue, green, red
            for (int y = 1; y < kRows - 1; ++y)
                for (int i = 4 * kColumns * y; i < 4 * kColumns * (y + 1); ++i) {
                    const int ch = i % 4, old = before[static_cast<std::size_t>(i)];
                    const int want = ch == 3 ? old : old + (((paint[ch] - old) * k) >> 16);
                    ASSERT_EQ(pixels[static_cast<std::size_t>(i)], want)
                        << "row " << y << " column " << (i % kStride) / 4 << " channel " << ch
                        << " paint " << paint[ch] << " k " << k;
                }
        }
}

} // namespace
