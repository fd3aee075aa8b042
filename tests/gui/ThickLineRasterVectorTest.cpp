#include "gui/ThickLineRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

// Every vector body routine this processor runs against the plain one, byte for byte and blend
// for blend, on random bodies: the lines CDIB makes (on and off the surface, on row and column
// lines, tiny and huge widths) and arbitrary quadrilaterals with arbitrary finite slopes, huge
// and denormal coordinates included.
namespace {

using Point = ThickLineRaster::Point;

struct Body {
    Point c[4];
    float slope[4];
};

// The body CDIB::drawThickLine hands over for a line with dx != 0 and dy != 0, y0 <= y1.
Body lineBody(float x0, float y0, float x1, float y1, float width) {
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const float dx = x1 - x0, dy = y1 - y0;
    float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) length = 0.001f;
    const float s = (width * 0.5f) / length;
    const float hx = dx * s, hy = dy * s;
    const float along = dx / dy, across = -dy / dx;
    return {{{x0 + hy, y0 - hx}, {x0 - hy, y0 + hx}, {x1 - hy, y1 + hx}, {x1 + hy, y1 - hx}},
            {along, across, along, across}};
}

class Randoms {
public:
    explicit Randoms(unsigned seed) : rng(seed) {}
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Every fourth value on a quarter-pixel grid, so that ends on row and column lines occur.
    float coordinate(float lo, float hi) {
        const float v = uniform(lo, hi);
        return integer(0, 3) == 0 ? std::round(v * 4) / 4 : v;
    }
    // Mostly near the surface, sometimes far, huge or denormal.
    float wild(float extent) {
        switch (integer(0, 9)) {
        case 0:
            return uniform(-1e6f, 1e6f);
        case 1:
            return (integer(0, 1) ? 1.0f : -1.0f) * std::ldexp(uniform(1, 2), integer(60, 127));
        case 2:
            return std::ldexp(uniform(-1, 1), integer(-149, -120));
        default:
            return coordinate(-3, extent + 3);
        }
    }

private:
    std::mt19937 rng;
};

std::vector<std::uint8_t> randomPixels(Randoms& r, int w, int h) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h * 4));
    for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(r.integer(0, 255));
    return out;
}

// The vector paths this processor runs.
std::vector<ThickLineRaster::Isa> vectorIsas() {
    std::vector<ThickLineRaster::Isa> out;
    for (ThickLineRaster::Isa isa : {ThickLineRaster::Isa::kSse2, ThickLineRaster::Isa::kAvx2})
        if (ThickLineRaster::isaAvailable(isa)) out.push_back(isa);
    return out;
}

const char* nameOf(ThickLineRaster::Isa isa) {
    return isa == ThickLineRaster::Isa::kAvx2 ? "AVX2" : "SSE2";
}

using Entry = ThickLineRaster::BlendLog::Entry;

// A log's blends as a set of (offset, count, weight): the routines may blend the pixels of one
// body in different orders, never one pixel twice.
std::vector<Entry> sortedBlends(const std::vector<Entry>& entries, std::size_t size) {
    std::vector<Entry> out(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(size));
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.offset, a.word) < std::tie(b.offset, b.word);
    });
    return out;
}

// Draws the body with every vector path and the plain routine on copies of the same random
// pixels, each also logging its blends; the first difference in bytes or in the blends logged.
::testing::AssertionResult sameBytes(Randoms& r, const Body& b, int w, int h) {
    const std::vector<std::uint8_t> start = randomPixels(r, w, h);
    const ThickLineRaster::Paint paint = {r.integer(-20, 275), r.integer(0, 255), r.integer(0, 255),
                                          r.integer(0, 5) == 0 ? r.uniform(0, 3) : r.uniform(0, 1)};
    const std::size_t capacity = static_cast<std::size_t>(w * h) + 1;
    const auto draw = [&](ThickLineRaster::Isa isa, std::vector<std::uint8_t>& pixels,
                          std::vector<Entry>& entries) {
        pixels = start;
        entries.assign(capacity, Entry{});
        ThickLineRaster::BlendLog log;
        log.entries = entries.data();
        log.capacity = capacity;
        ThickLineRaster::fillBodyWith(isa, {pixels.data(), w, h, 4 * w, &log}, b.c, b.slope, paint);
        return log.overflowed ? capacity + 1 : log.size;
    };
    std::vector<std::uint8_t> plain;
    std::vector<Entry> plainLog;
    const std::size_t plainSize = draw(ThickLineRaster::Isa::kPlain, plain, plainLog);
    for (ThickLineRaster::Isa isa : vectorIsas()) {
        std::vector<std::uint8_t> vector;
        std::vector<Entry> vectorLog;
        const std::size_t vectorSize = draw(isa, vector, vectorLog);
        std::ostringstream body;
        body << nameOf(isa) << ", surface " << w << " x " << h << "; corners";
        for (const Point& p : b.c) body << " (" << p.x << ", " << p.y << ")";
        body << " slopes";
        for (float k : b.slope) body << " " << k;
        for (std::size_t i = 0; i < vector.size(); ++i)
            if (vector[i] != plain[i]) {
                const int pixel = static_cast<int>(i / 4);
                return ::testing::AssertionFailure()
                       << "pixel " << pixel % w << ", " << pixel / w << " byte " << i % 4 << ": "
                       << int(vector[i]) << " against " << int(plain[i]) << "; " << body.str();
            }
        if (vectorSize != plainSize || plainSize > capacity)
            return ::testing::AssertionFailure()
                   << vectorSize << " blends logged against " << plainSize << "; " << body.str();
        const std::vector<Entry> want = sortedBlends(plainLog, plainSize);
        const std::vector<Entry> got = sortedBlends(vectorLog, vectorSize);
        for (std::size_t i = 0; i < want.size(); ++i)
            if (std::tie(got[i].offset, got[i].word) != std::tie(want[i].offset, want[i].word))
                return ::testing::AssertionFailure()
                       << "blend " << i << ": offset " << got[i].offset << " k " << got[i].k()
                       << " count " << got[i].count() << " against offset " << want[i].offset
                       << " k " << want[i].k() << " count " << want[i].count() << "; "
                       << body.str();
    }
    return ::testing::AssertionSuccess();
}

TEST(ThickLineRasterVector, LinesGiveThePlainRoutinesBytes) {
    Randoms r(2106);
    const int sizes[][2] = {{1, 1}, {3, 2}, {24, 20}, {24, 20}, {70, 9}};
    for (int n = 0; n < 12000; ++n) {
        const int w = sizes[n % 5][0], h = sizes[n % 5][1];
        float x0, y0, x1, y1;
        if (n % 3 == 0) {
            // The graph's segments: one column apart, any rise.
            x0 = r.coordinate(-2, static_cast<float>(w) + 2);
            x1 = x0 + (n % 2 ? 1.0f : 2.0f);
            y0 = r.coordinate(-3, static_cast<float>(h) + 3);
            y1 = y0 + r.uniform(-40, 40);
        } else {
            x0 = r.coordinate(-8, static_cast<float>(w) + 8);
            y0 = r.coordinate(-8, static_cast<float>(h) + 8);
            x1 = r.coordinate(-8, static_cast<float>(w) + 8);
            y1 = r.coordinate(-8, static_cast<float>(h) + 8);
        }
        if (x0 == x1 || y0 == y1) continue;
        const float widths[] = {1, 2, 3, 0.5f, r.uniform(0.01f, 8), r.uniform(8, 300)};
        const Body b = lineBody(x0, y0, x1, y1, widths[r.integer(0, 5)]);
        ASSERT_TRUE(sameBytes(r, b, w, h)) << "line " << n;
    }
}

TEST(ThickLineRasterVector, ArbitraryBodiesAndSlopesGiveThePlainRoutinesBytes) {
    Randoms r(3107);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (int n = 0; n < 12000; ++n) {
        const int w = r.integer(1, 30), h = r.integer(1, 30);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        Body b;
        for (Point& p : b.c) {
            p.x = n % 4 == 0 ? r.wild(fw) : r.coordinate(-4, fw + 4);
            p.y = n % 4 == 1 ? r.wild(fh) : r.coordinate(-4, fh + 4);
        }
        for (int e = 0; e < 4; ++e) {
            const Point& s = b.c[(e + 3) & 3];
            const Point& t = b.c[e];
            // Mostly the edge's own slope; sometimes any value, zero, huge or infinite (the
            // plain routine's case).
            const int kind = r.integer(0, 19);
            b.slope[e] = kind < 14   ? (t.x - s.x) / (t.y - s.y)
                         : kind < 17 ? r.uniform(-50, 50)
                         : kind < 18 ? 0.0f
                         : kind < 19 ? 3e38f
                                     : -kInf;
            if (std::isnan(b.slope[e])) b.slope[e] = 0.0f;
        }
        ASSERT_TRUE(sameBytes(r, b, w, h)) << "body " << n;
    }
}

// Bodies taller than one group of rows and wider than one group of columns, with every row and
// column line crossed.
TEST(ThickLineRasterVector, TallAndWideBodiesGiveThePlainRoutinesBytes) {
    Randoms r(4108);
    const float cases[][5] = {
        {0.5f, 0.25f, 60.5f, 38.75f, 1}, {2, -5, 3, 45, 1},     {-10, 3, 80, 4, 2},
        {35, -2, 36, 42.5f, 3},          {5, 5, 64, 36, 12.5f}, {69.5f, 0, 0.5f, 39, 0.75f},
    };
    for (const auto& k : cases) {
        const Body b = lineBody(k[0], k[1], k[2], k[3], k[4]);
        for (int repeat = 0; repeat < 4; ++repeat) ASSERT_TRUE(sameBytes(r, b, 70, 40));
    }
}

// Every lane layout (one row of columns up to one column of rows, on four and eight lanes), each
// against both sides of the surface, where a group of lanes reaches past its last column.
TEST(ThickLineRasterVector, BodiesOfEveryHeightAtTheSurfacesSidesGiveThePlainRoutinesBytes) {
    Randoms r(5109);
    constexpr int kW = 23, kH = 21;
    const float rises[] = {0.3f, 1.2f, 2.4f, 3.3f, 4.6f, 6.2f, 7.7f, 9.1f, 15.5f};
    const float runs[] = {0.6f, 1.7f, 2.9f, 4.2f, 7.6f, 11.3f};
    for (float rise : rises)
        for (float run : runs) {
            const float starts[] = {-2.6f,           -0.4f,           0.25f,
                                    kW - run - 0.7f, kW - run + 0.3f, kW - 0.6f};
            for (float x0 : starts)
                for (float width : {0.4f, 1.0f, 2.0f}) {
                    const float y0 = r.coordinate(0, kH - rise);
                    const Body b = lineBody(x0, y0, x0 + run, y0 + rise, width);
                    ASSERT_TRUE(sameBytes(r, b, kW, kH)) << "rise " << rise << " run " << run;
                    const Body mirrored = lineBody(x0 + run, y0, x0, y0 + rise, width);
                    ASSERT_TRUE(sameBytes(r, mirrored, kW, kH))
                        << "rise " << rise << " run " << run << " mirrored";
                }
        }
}

} // namespace

namespace {

// The rows between a column's first and last share one weight and are blended in vector form:
// every old byte against every paint byte, at weights from 0 to 65536, against
// old + (((v - old) * k) >> 16) computed here.
TEST(ThickLineRasterVector, ColumnRunsBlendEveryByteAsTheIntegerFormula) {
    const int weights[] = {0, 1, 255, 256, 4095, 16384, 32767, 32768, 40000, 65535, 65536};
    constexpr int kRows = 258;
    std::vector<std::uint8_t> pixels(4 * kRows);
    for (int v = 0; v < 256; ++v)
        for (int k : weights) {
            for (int y = 0; y < kRows; ++y) {
                const int old = (y + v) & 255;
                pixels[4 * y] = static_cast<std::uint8_t>(old);
                pixels[4 * y + 1] = static_cast<std::uint8_t>(255 - old);
                pixels[4 * y + 2] = static_cast<std::uint8_t>(old ^ 0x5A);
                pixels[4 * y + 3] = static_cast<std::uint8_t>(y);
            }
            const std::vector<std::uint8_t> before = pixels;
            // Rows 1 .. 256 lie wholly inside; opacity k / 65536 is exact, so their weight is k.
            ThickLineRaster::fillRectangle({pixels.data(), 1, kRows, 4}, 0, 1, 0.5f, 257.5f,
                                           {v, 255 - v, v / 2, static_cast<float>(k) / 65536.0f});
            const int paint[3] = {v / 2, 255 - v, v}; // blue, green, red
            for (int y = 1; y < kRows - 1; ++y)
                for (int ch = 0; ch < 4; ++ch) {
                    const int old = before[4 * y + ch];
                    const int want = ch == 3 ? old : old + (((paint[ch] - old) * k) >> 16);
                    ASSERT_EQ(pixels[4 * y + ch], want)
                        << "row " << y << " channel " << ch << " paint " << paint[ch] << " k " << k;
                }
        }
}

} // namespace
