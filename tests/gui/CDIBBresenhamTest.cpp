#include "gui/CDIB.h"
#include "gui/HsvColour.h"

#include "tests/gui/SurfaceProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

using surfaceprobe::Bytes;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of a w x h surface whose colour bytes changed from zero.
Pixels plotted(const CDIB& s) {
    Pixels out;
    for (int y = 0; y < s.getHeight(); ++y)
        for (int x = 0; x < s.getWidth(); ++x) {
            const Bytes b = surfaceprobe::at(s, x, y);
            if (b[0] || b[1] || b[2]) out.insert({x, y});
        }
    return out;
}

TEST(CDIBBresenham, HandTracedLines) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels want;
    };
    const Case cases[] = {
        {3, 2, 3, 2, {{3, 2}}},
        // dx 5, dy 2: error 2, 0, -2 (step), 1, -1 (step), 2.
        {1, 1, 6, 3, {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}}},
        {6, 3, 1, 1, {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}}},
        // Steep: traced along y with x as the minor axis.
        {2, 0, 3, 4, {{2, 0}, {2, 1}, {2, 2}, {3, 3}, {3, 4}}},
        {3, 4, 2, 0, {{2, 0}, {2, 1}, {2, 2}, {3, 3}, {3, 4}}},
        // Upward: ystep -1.
        {0, 5, 4, 3, {{0, 5}, {1, 5}, {2, 4}, {3, 4}, {4, 3}}},
        // Clipped on every side: only the pixels inside are plotted.
        {-5, 2, 20, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {-3, -3, 9, 9, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {-9, -9, -1, -1, {}},
        {8, 0, 12, 5, {}},
    };
    for (const Case& c : cases) {
        CDIB s(8, 6);
        s.drawLine(c.x0, c.y0, c.x1, c.y1, 0x0000FF);
        EXPECT_EQ(plotted(s), c.want) << c.x0 << ", " << c.y0 << " - " << c.x1 << ", " << c.y1;
    }
}

TEST(CDIBBresenham, ColourIsAnRgbWordWrittenOpaqueKeepingAlpha) {
    CDIB s(4, 4);
    surfaceprobe::fill(s, 9, 9, 9, 77);
    s.drawLine(1, 1, 1, 1, 0x0000FF);
    s.drawLine(2, 2, 2, 2, 0x123456);
    EXPECT_EQ(surfaceprobe::at(s, 1, 1), (Bytes{0, 0, 255, 77})) << "0x0000FF is red";
    EXPECT_EQ(surfaceprobe::at(s, 2, 2), (Bytes{0x12, 0x34, 0x56, 77}));
    EXPECT_EQ(surfaceprobe::at(s, 0, 0), (Bytes{9, 9, 9, 77}));
}

// The plain algorithm over every step, in 64 bits, keeping the points inside w x h.
Pixels reference(long long x0, long long y0, long long x1, long long y1, int w, int h) {
    const bool steep = std::llabs(y1 - y0) > std::llabs(x1 - x0);
    if (steep) std::swap(x0, y0), std::swap(x1, y1);
    if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
    const long long dx = x1 - x0, dy = std::llabs(y1 - y0), ystep = y0 < y1 ? 1 : -1;
    long long error = dx / 2, y = y0;
    Pixels out;
    for (long long x = x0; x <= x1; ++x) {
        const long long px = steep ? y : x, py = steep ? x : y;
        if (px >= 0 && px < w && py >= 0 && py < h) out.insert({int(px), int(py)});
        error -= dy;
        if (error < 0) y += ystep, error += dx;
    }
    return out;
}

TEST(CDIBBresenham, LinesEnteringFromOutsideFollowThePlainAlgorithm) {
    // The steps before the surface are skipped in one go; the pixels must be those of the
    // step-by-step algorithm.
    std::mt19937 rng(315);
    std::uniform_int_distribution<int> coord(-400, 400);
    for (int n = 0; n < 3000; ++n) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng) / 20, y1 = coord(rng) / 20;
        CDIB s(16, 12);
        s.drawLine(x0, y0, x1, y1, 0xFFFFFF);
        ASSERT_EQ(plotted(s), reference(x0, y0, x1, y1, 16, 12))
            << x0 << ", " << y0 << " - " << x1 << ", " << y1;
    }
}

TEST(HsvColour, TableOfHuesSaturationsAndValues) {
    struct Case {
        float h, s, v;
        unsigned rgb;
    };
    const Case cases[] = {
        {0, 1, 1, 0x0000FF},     {120, 1, 1, 0x00FF00},
        {240, 1, 1, 0xFF0000},   {360, 1, 1, 0xFF00FF}, // the last formula, not red again
        {60, 1, 1, 0x00FFFF},    {180, 1, 1, 0xFFFF00},
        {300, 1, 1, 0xFF00FF},   {420, 1, 1, 0xFF00FF}, // sextant 7: the last formula too
        {30, 1, 1, 0x007FFF},                           // green 127.5 truncated
        {-30, 1, 1, 0x7F00FF},                          // sextant -1, f = 0.5: (v, p, q)
        {90, 0.5f, 1, 0x7FFFBF},                        // (q, v, p) = (0.75, 1, 0.5)
        {0, 0, 0.5f, 0x7F7F7F},  {77, 0, 1, 0xFFFFFF},
        {200, 0, 0, 0},          {150, 0.25f, 0.5f, 0x6F7F5F}, // (p, v, t) = (0.375, 0.5, 0.4375)
    };
    for (const Case& c : cases)
        EXPECT_EQ(hsvToColour(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
}

TEST(HsvColour, RgbFloatsAreTheSameChannels) {
    float r = 0, g = 0, b = 0;
    hsvToRgb(r, g, b, 200, 0.5f, 0.8f); // sextant 3, f = 1/3: (p, q, v)
    EXPECT_FLOAT_EQ(r, 0.4f);
    EXPECT_FLOAT_EQ(g, 0.8f * (1 - 0.5f / 3));
    EXPECT_FLOAT_EQ(b, 0.8f);
    hsvToRgb(r, g, b, 0, 0, 0.25f); // no special case for saturation 0: all v anyway
    EXPECT_EQ(r, 0.25f);
    EXPECT_EQ(g, 0.25f);
    EXPECT_EQ(b, 0.25f);
    hsvToRgb(r, g, b, 360, 1, 1);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(b, 1.0f);
}

} // namespace
