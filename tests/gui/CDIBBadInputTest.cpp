/*
 * Feeds the drawing routines and the HSV conversion with not-a-number, infinite, huge and extreme
 * int arguments and checks which bytes come out. A table of drawing calls with working float
 * arguments drives the first three tests; two of them swap in one bad value at a time, on a new 10
 * x 8 surface for each. The first two compare with the image from blank(), so its fill must stay
 * the same as theirs. The remaining tests make hand-picked calls and expect bytes in the order
 * blue, green, red, alpha.
 */
#include "gui/CDIB.h"
#include "gui/HsvColour.h"

#include "tests/gui/SurfaceProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using surfaceprobe::Bytes;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One primitive with a set of float arguments that draws something on a 10 x 8 surface; any
// one of them can be replaced.
struct Primitive {
    // Only a label for failure messages, so one routine can appear under several names.
    const char* name;
    std::vector<float> args;
    // Reads its arguments by index, so args must hold as many values as the lambda uses.
    std::function<void(CDIB&, const std::vector<float>&)> call;
};

const std::vector<Primitive>& primitives() {
    static const std::vector<Primitive> all = {
        {"splatPoint",
         {2.5f, 2.5f, 200, 100, 40, 255, 255, 255},
         [](CDIB& s, const std::vector<float>& a) {
             s.splatPoint(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"splatPointBlended",
         {2.5f, 2.5f, 200, 100, 40, 255, 255, 255},
         [](CDIB& s, const std::vector<float>& a) {
             s.splatPointBlended(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"blendPixel",
         {200, 100, 40, 255, 127.5f, 255},
         [](CDIB& s, const std::vector<float>& a) {
             // The pixel position is fixed because ints cannot hold the bad float values; only
             // colours and opacities are replaced.
             s.blendPixel(3, 2, a[0], a[1], a[2], a[3], a[4], a[5]);
         }},
        {"drawThinLine",
         {1, 1, 7.5f, 5},
         [](CDIB& s, const std::vector<float>& a) { s.drawThinLine(a[0], a[1], a[2], a[3]); }},
        {"drawThickLine",
         {1, 1, 7.5f, 5, 2, 1},
         [](CDIB& s, const std::vector<float>& a) {
             s.drawThickLine(a[0], a[1], a[2], a[3], a[4], 200, 100, 40, a[5]);
         }},
        {"drawThickLine vertical",
         {4.5f, 1, 4.5f, 6, 2, 1},
         [](CDIB& s, const std::vector<float>& a) {
             // Thickness 2 around x 4.5 covers 3.5 to 5.5: all of column 4 and half of columns 3
             // and 5. Replacing a single x makes the line slanted instead.
             s.drawThickLine(a[0], a[1], a[2], a[3], a[4], 200, 100, 40, a[5]);
         }},
        {"drawThickLine horizontal",
         {1, 3.5f, 8, 3.5f, 2, 1},
         [](CDIB& s, const std::vector<float>& a) {
             s.drawThickLine(a[0], a[1], a[2], a[3], a[4], 200, 100, 40, a[5]);
         }},
        {"drawThickVerticalLine",
         {4.5f, 1, 6, 2, 1},
         [](CDIB& s, const std::vector<float>& a) {
             s.drawThickVerticalLine(a[0], a[1], a[2], a[3], 200, 100, 40, a[4]);
         }},
        {"drawThickHorizontalLine",
         {1, 8, 3.5f, 2, 1},
         [](CDIB& s, const std::vector<float>& a) {
             // The two x ends come first and the shared y third, unlike the vertical call, where
             // the shared x leads.
             s.drawThickHorizontalLine(a[0], a[1], a[2], a[3], 200, 100, 40, a[4]);
         }},
        {"drawColumnBars",
         {1.5f, 6, 1},
         [](CDIB& s, const std::vector<float>& a) {
             // One table argument fills all six tops, so a bad value reaches every column of the
             // run.
             const float tops[6] = {a[0], a[0], a[0], a[0], a[0], a[0]};
             s.drawColumnBars(2, 6, tops, a[1], 200, 100, 40, a[2]);
         }},
    };
    return all;
}

std::vector<std::uint8_t> blank() {
    CDIB s(10, 8);
    surfaceprobe::fill(s, 11, 22, 33, 77);
    return surfaceprobe::copyOf(s);
}

TEST(CDIBBadInput, EveryPrimitiveDrawsWithItsBaseArguments) {
    // The baseline for the tests below: each call changes the surface.
    for (const Primitive& p : primitives()) {
        CDIB s(10, 8);
        surfaceprobe::fill(s, 11, 22, 33, 77);
        p.call(s, p.args);
        // A routine that never drew anything would pass the next test, so each must be seen to
        // draw here first.
        EXPECT_NE(surfaceprobe::copyOf(s), blank()) << p.name;
    }
}

TEST(CDIBBadInput, NotANumberOrInfinityInAnyArgumentDrawsNothing) {
    for (const Primitive& p : primitives())
        for (std::size_t i = 0; i < p.args.size(); ++i)
            for (float bad : {kNaN, kInf, -kInf}) {
                CDIB s(10, 8);
                surfaceprobe::fill(s, 11, 22, 33, 77);
                // Works on a copy, since the table is shared by all the tests.
                std::vector<float> a = p.args;
                a[i] = bad;
                p.call(s, a);
                EXPECT_EQ(surfaceprobe::copyOf(s), blank())
                    << p.name << " argument " << i << " = " << bad;
            }
}

TEST(CDIBBadInput, HugeValuesInAnyArgumentStayInsideTheSurface) {
    // Under UBSan with float-cast-overflow, any conversion of an out-of-range float to int
    // aborts; under ASan, any write past the surface. The alpha byte is never written.
    for (const Primitive& p : primitives())
        for (std::size_t i = 0; i < p.args.size(); ++i)
            for (float huge : {1e30f, -1e30f, 3e38f, -3e38f, 1e-30f}) {
                CDIB s(10, 8);
                surfaceprobe::fill(s, 11, 22, 33, 77);
                std::vector<float> a = p.args;
                // 3e38 is still finite, but doubling it as a float gives infinity; 1e-30 squared
                // as a float gives zero.
                a[i] = huge;
                p.call(s, a);
                // Colours may change here, as a line with a far end can still cross the surface,
                // so only alpha is compared.
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 10; ++x)
                        ASSERT_EQ(surfaceprobe::at(s, x, y)[3], 77)
                            << p.name << " argument " << i << " = " << huge;
            }
}

TEST(CDIBBadInput, FarEndPointsStillDrawTheVisiblePart) {
    const Bytes colour = {40, 100, 200, 77};
    {
        CDIB s(10, 8);
        // Thickness 1 around y 2.5 fills exactly row 2, and the start at x 1 leaves column 0
        // untouched.
        s.drawThickLine(1, 2.5f, 1e30f, 2.5f, 1, 200, 100, 40, 1);
        for (int x = 1; x < 10; ++x) EXPECT_EQ(surfaceprobe::at(s, x, 2), (Bytes{40, 100, 200, 0}));
        EXPECT_EQ(surfaceprobe::at(s, 0, 2), (Bytes{0, 0, 0, 0}));
    }
    {
        CDIB s(10, 8);
        surfaceprobe::fill(s, 0, 0, 0, 77);
        s.drawThickVerticalLine(3.5f, -1e30f, 1e30f, 1, 200, 100, 40, 1);
        for (int y = 0; y < 8; ++y) EXPECT_EQ(surfaceprobe::at(s, 3, y), colour);
    }
    {
        // A diagonal between two far points keeps its direction: it passes through the
        // surface's pixels (x, x) and covers them wholly. (Between points as far as 1e30 on
        // both sides, double precision no longer places the visible part to a pixel.)
        CDIB s(10, 8);
        surfaceprobe::fill(s, 0, 0, 0, 77);
        s.drawThickLine(-1e12f, -1e12f, 1e12f, 1e12f, 3, 200, 100, 40, 1);
        for (int i = 1; i < 7; ++i) EXPECT_EQ(surfaceprobe::at(s, i, i), colour) << i;
        // Pixel (8, 1) lies about 4.9 from the diagonal, well beyond the half thickness of 1.5.
        EXPECT_EQ(surfaceprobe::at(s, 8, 1), (Bytes{0, 0, 0, 77}));
    }
    {
        CDIB s(10, 8);
        s.drawThinLine(1, 2, 1e30f, 2);
        // The call passes no colour, so any blue above zero counts as drawn.
        for (int x = 1; x < 9; ++x) EXPECT_GT(surfaceprobe::at(s, x, 2)[0], 0) << x;
        for (int x = 0; x < 10; ++x) EXPECT_EQ(surfaceprobe::at(s, x, 4)[0], 0) << x;
    }
    {
        // Splats and single pixels far outside draw nothing.
        CDIB s(10, 8);
        s.splatPoint(1e30f, 2, 255, 255, 255, 255, 255, 255);
        s.splatPointBlended(2, -1e30f, 255, 255, 255, 255, 255, 255);
        s.blendPixel(INT_MAX, INT_MIN, 255, 255, 255, 255, 255, 255);
        EXPECT_EQ(surfaceprobe::copyOf(s), std::vector<std::uint8_t>(320, 0));
    }
}

TEST(CDIBBadInput, HugeColourValuesAreLimitedTo255AndZero) {
    CDIB s(10, 8);
    surfaceprobe::fill(s, 100, 100, 100, 77);
    s.splatPoint(1, 1, 1e30f, -1e30f, 1e30f, 0, 0, 0);            // opacity 0 adds the value
    s.splatPointBlended(3, 1, 1e30f, -1e30f, 5, 1e30f, 1e30f, 0); // weighted by huge opacity
    s.blendPixel(5, 1, 10, 20, 30, -1e30f, 1e30f, 255);           // negative opacity scales old up
    EXPECT_EQ(surfaceprobe::at(s, 1, 1), (Bytes{255, 0, 255, 77}));
    // Colours are passed red, green, blue, but the opacities act on blue, green, red. Blue is
    // therefore (5 - 100) times a huge weight, which ends at 0, while red has opacity 0 and keeps
    // 100.
    EXPECT_EQ(surfaceprobe::at(s, 3, 1), (Bytes{0, 0, 100, 77}));
    // Blue has the negative opacity: (30 - 100) times a huge negative weight ends at 255. Red has
    // opacity 255 and becomes exactly 10.
    EXPECT_EQ(surfaceprobe::at(s, 5, 1), (Bytes{255, 0, 10, 77}));
}

TEST(CDIBBadInput, BresenhamEndPointsAtTheLimitsOfInt) {
    CDIB s(10, 8);
    // The x distance is 4294967295, which does not fit in a 32-bit int.
    s.drawLine(INT_MIN, 3, INT_MAX, 3, 0x0000FF);
    s.drawLine(6, INT_MAX, 6, INT_MIN, 0x00FF00);
    s.drawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFF0000);
    for (int x = 0; x < 10; ++x) {
        // Later lines overwrite earlier ones: column 6 is green here and (3, 3) belongs to the
        // diagonal.
        if (x != 6 && x != 3) {
            EXPECT_EQ(surfaceprobe::at(s, x, 3), (Bytes{0, 0, 255, 0})) << x;
        }
    }
    for (int y = 0; y < 8; ++y) {
        if (y != 6) {
            EXPECT_EQ(surfaceprobe::at(s, 6, y), (Bytes{0, 255, 0, 0})) << y;
        }
    }
    // The diagonal of the whole int plane passes through (x, x).
    for (int i = 0; i < 8; ++i) EXPECT_EQ(surfaceprobe::at(s, i, i), (Bytes{255, 0, 0, 0})) << i;
}

TEST(CDIBBadInput, HsvWithNotANumberOrHugeArgumentsGivesALimitedColour) {
    struct Case {
        float h, s, v;
        unsigned rgb;
    };
    // Infinity gives black like not-a-number, while a finite value such as 1e30 is limited to 1.
    // Hue is not wrapped at 360: huge hues of either sign give magenta.
    const Case cases[] = {
        {kNaN, 1, 1, 0},         {0, kNaN, 1, 0},
        {0, 1, kNaN, 0},         {kInf, 1, 1, 0},
        {-kInf, 1, 1, 0},        {0, 1, kInf, 0},
        {1e30f, 1, 1, 0xFF00FF}, {-1e30f, 1, 1, 0xFF00FF},
        {0, 1, 1e30f, 0x0000FF}, {0, 1, 2, 0x0000FF},
        {0, 1, -1, 0},           {0, 1e30f, 1, 0x0000FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hsvToColour(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
    // Starting at 9 shows that the outputs are written: left alone, they would add up to 27.
    float r = 9, g = 9, b = 9;
    hsvToRgb(r, g, b, kNaN, 1, 1);
    EXPECT_EQ(r + g + b, 0.0f);
}

} // namespace
