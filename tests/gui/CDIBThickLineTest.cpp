/*
 * Checks thick lines three ways: against bytes worked out by hand, against the exact area of the
 * line's body in each pixel, and by setting the axis-aligned special cases beside the general
 * routine. A line is a rectangle with flat ends; the area of a pixel it covers, times opacity,
 * becomes a 16.16 weight k, and each colour byte moves by (value - old) * k >> 16 while alpha
 * stays. The general routine, ThickLineRaster::fillBody, takes four corners and the slopes of the
 * sides, so tests can call it directly with the rectangle that a special case draws. The last
 * tests hold weights and colours to their limits so that bytes cannot wrap.
 */
#include "gui/CDIB.h"
#include "gui/ThickLineRaster.h"

#include "tests/gui/SurfaceProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using surfaceprobe::Bytes;

namespace {

// Serves as the slope, in x per y, of a side that runs along a row.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The fill with the listed pixels set to (blue, green, red), the alpha byte kept.
struct Set {
    int x, y, blue, green, red;
};
// Entries are applied in order, so the later of two for the same pixel wins. Coordinates are not
// checked and must lie on the surface.
std::vector<std::uint8_t> filledWith(int w, int h, Bytes fill, const std::vector<Set>& sets) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(fill[i % 4]);
    for (const Set& s : sets) {
        std::uint8_t* p = &out[static_cast<std::size_t>((s.y * w + s.x) * 4)];
        p[0] = static_cast<std::uint8_t>(s.blue);
        p[1] = static_cast<std::uint8_t>(s.green);
        p[2] = static_cast<std::uint8_t>(s.red);
    }
    return out;
}

// A macro, so that a failure is reported at the line of the test. The argument want appears twice
// and is evaluated again for the message when the comparison fails, so it must have no side
// effects.
#define EXPECT_SURFACE(surface, want)                                                              \
    EXPECT_EQ(surfaceprobe::copyOf(surface), want)                                                 \
        << surfaceprobe::differences(want, surfaceprobe::copyOf(surface), (surface).getWidth())

// Must match the numbers passed to surfaceprobe::fill in the tests that use it. The odd values for
// blue and red make the direction of rounding visible when a pixel is half covered.
const Bytes kFill = {11, 20, 31, 77};

// Every pixel grey want[y][x] on all three channels, alpha 0 (white drawn over a new surface).
template <int H, int W> void expectGreys(const CDIB& s, const int (&want)[H][W]) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int v = want[y][x];
            EXPECT_EQ(surfaceprobe::at(s, x, y), (Bytes{v, v, v, 0})) << x << ", " << y;
        }
}

TEST(CDIBThickLine, HorizontalWidthOneAtRowCentreSetsOneRowExactly) {
    CDIB s(12, 14);
    surfaceprobe::fill(s, 11, 20, 31, 77);
    // Width 1 around y = 10.5 covers exactly 10 to 11, and x from 2 to 8 covers columns 2 to 7.
    // Whole coverage at opacity 1 must replace the old byte with no rounding left over.
    s.drawThickLine(2, 10.5f, 8, 10.5f, 1, 200, 100, 41, 1);
    std::vector<Set> sets;
    for (int x = 2; x <= 7; ++x) sets.push_back({x, 10, 41, 100, 200});
    EXPECT_SURFACE(s, filledWith(12, 14, kFill, sets));
}

TEST(CDIBThickLine, HorizontalWidthOneOnARowLineBlendsTwoRowsByHalf) {
    // k = 32768: old + floor((v - old) / 2), rounding down also below zero.
    CDIB s(12, 14), black(12, 14);
    surfaceprobe::fill(s, 11, 20, 31, 77);
    surfaceprobe::fill(black, 11, 20, 31, 77);
    s.drawThickLine(2, 10, 8, 10, 1, 200, 100, 41, 1);
    black.drawThickLine(8, 10, 2, 10, 1, 0, 0, 0, 1);
    std::vector<Set> up, down;
    for (int y : {9, 10})
        for (int x = 2; x <= 7; ++x) {
            // Blue goes 11 + 30 / 2 = 26, green 20 + 80 / 2 = 60, and red 31 + floor(169 / 2) =
            // 115.
            up.push_back({x, y, 26, 60, 115});
            // Blue is 11 + floor(-11 / 2) = 11 - 6 = 5, and red 31 + floor(-31 / 2) = 15. Rounding
            // toward zero would give 6 and 16.
            down.push_back({x, y, 5, 10, 15});
        }
    EXPECT_SURFACE(s, filledWith(12, 14, kFill, up));
    EXPECT_SURFACE(black, filledWith(12, 14, kFill, down));
}

TEST(CDIBThickLine, VerticalCasesWithPartialRowsAndColumns) {
    // [2.25, 4.25] x [2.25, 5.5]: columns 0.75, 1, 0.25 times rows 0.75, 1, 1, 0.5; white over
    // black gives (255 * trunc(c * 65536)) >> 16.
    CDIB s(7, 8);
    // Drawn from the bottom up. The top left pixel has coverage 0.75 * 0.75 = 0.5625, so k = 36864
    // and 255 * k >> 16 = 143.
    s.drawThickLine(3.25f, 5.5f, 3.25f, 2.25f, 2, 255, 255, 255, 1);
    const int want[8][7] = {
        {0, 0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, 0, 0, 0},      {0, 0, 143, 191, 47, 0, 0},
        {0, 0, 191, 255, 63, 0, 0}, {0, 0, 191, 255, 63, 0, 0}, {0, 0, 95, 127, 31, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, 0, 0, 0},
    };
    expectGreys(s, want);
}

TEST(CDIBThickLine, GeneralCaseCoverageOfADiagonalBodyIsExact) {
    // The body of a line from (2, 2) to (6, 6), half-width sqrt(2) across: |x - y| <= 2 and
    // 4 <= x + y <= 12, corners and slopes exact in float. A pixel is wholly inside, cut in half
    // along a diagonal, or outside.
    CDIB s(9, 9);
    // The order is the two corners at the start of the line, then the two at its end, going round
    // the body. The slopes alternate with them: long side, end, long side, end.
    const ThickLineRaster::Point corners[4] = {{3, 1}, {1, 3}, {5, 7}, {7, 5}};
    const float slopes[4] = {1, -1, 1, -1};
    // Called directly because the matching line width, 2 * sqrt(2), has no exact float. Pixel (2,
    // 1) is cut from corner to corner by x + y = 4, so k = 32768 and white gives 127.
    ThickLineRaster::fillBody({s.pixels, 9, 9, s.stride}, corners, slopes, {255, 255, 255, 1});
    const int want[9][9] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},           {0, 0, 127, 127, 0, 0, 0, 0, 0},
        {0, 127, 255, 255, 127, 0, 0, 0, 0},   {0, 127, 255, 255, 255, 127, 0, 0, 0},
        {0, 0, 127, 255, 255, 255, 127, 0, 0}, {0, 0, 0, 127, 255, 255, 127, 0, 0},
        {0, 0, 0, 0, 127, 127, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    expectGreys(s, want);
}

TEST(CDIBThickLine, SpecialCasesTakeTheirEndsInEitherOrder) {
    CDIB a(7, 8), b(7, 8);
    a.drawThickVerticalLine(3.25f, 2.25f, 5.5f, 2, 255, 255, 255, 1);
    b.drawThickVerticalLine(3.25f, 5.5f, 2.25f, 2, 255, 255, 255, 1);
    EXPECT_EQ(surfaceprobe::copyOf(a), surfaceprobe::copyOf(b));
    a.drawThickHorizontalLine(0.5f, 6.25f, 6.5f, 1, 9, 9, 9, 1);
    b.drawThickHorizontalLine(6.25f, 0.5f, 6.5f, 1, 9, 9, 9, 1);
    EXPECT_EQ(surfaceprobe::copyOf(a), surfaceprobe::copyOf(b));
    // The horizontal line covers row 6 and column 3 wholly, and the vertical one ended at 5.5, so
    // this pixel holds the plain colour. It also proves that the equal surfaces are not both blank
    // there.
    EXPECT_EQ(surfaceprobe::at(a, 3, 6), (Bytes{9, 9, 9, 0}));
}

TEST(CDIBThickLine, EndPointsInEitherOrderDrawTheSamePixels) {
    CDIB a(16, 12), b(16, 12);
    surfaceprobe::fill(a, 11, 20, 31, 77);
    surfaceprobe::fill(b, 11, 20, 31, 77);
    a.drawThickLine(1.3f, 9.6f, 13.2f, 2.1f, 2.5f, 250, 10, 90, 0.8f);
    b.drawThickLine(13.2f, 2.1f, 1.3f, 9.6f, 2.5f, 250, 10, 90, 0.8f);
    // Compared byte for byte: reversing the ends may not move even one truncation step.
    EXPECT_EQ(surfaceprobe::copyOf(a), surfaceprobe::copyOf(b));
    EXPECT_NE(surfaceprobe::copyOf(a), filledWith(16, 12, kFill, {})) << "nothing was drawn";
}

TEST(CDIBThickLine, ZeroLengthDrawsNothing) {
    // The three positions lie on a pixel corner, at a pixel centre and between the two. Without
    // length a line has no direction to be widened across, so even width 3 leaves no dot.
    for (float p : {4.0f, 4.5f, 4.25f}) {
        CDIB s(9, 9);
        surfaceprobe::fill(s, 11, 20, 31, 77);
        s.drawThickLine(p, p, p, p, 3, 255, 255, 255, 1);
        EXPECT_SURFACE(s, filledWith(9, 9, kFill, {}));
    }
}

TEST(CDIBThickLine, LinesCrossingTheRightAndBottomEdgesReachTheLastColumnAndRow) {
    CDIB s(12, 14);
    surfaceprobe::fill(s, 11, 20, 31, 77);
    s.drawThickLine(2, 3.5f, 40, 3.5f, 1, 200, 100, 41, 1);
    s.drawThickLine(5.5f, 6, 5.5f, 100, 1, 200, 100, 41, 1);
    std::vector<Set> sets;
    for (int x = 2; x <= 11; ++x) sets.push_back({x, 3, 41, 100, 200});
    for (int y = 6; y <= 13; ++y) sets.push_back({5, y, 41, 100, 200});
    EXPECT_SURFACE(s, filledWith(12, 14, kFill, sets));
    // A diagonal through the bottom-right corner pixel covers it wholly.
    CDIB d(12, 14);
    // The centre line passes through (11.5, 13.5), the centre of the corner pixel. Half the width
    // is 1.5 and the pixel's own corners are only 0.71 away, so its coverage is 1.
    d.drawThickLine(4.5f, 6.5f, 30.5f, 32.5f, 3, 255, 255, 255, 1);
    EXPECT_EQ(surfaceprobe::at(d, 11, 13), (Bytes{255, 255, 255, 0}));
}

// ---- Against a slow reference: the exact body clipped to each pixel in double.

using Poly = std::vector<std::pair<double, double>>;

// Cuts a convex polygon with one axis-aligned line, x = bound for axis 0 and y = bound for axis 1,
// keeping one side. It walks the edges a to b, keeps a when it is inside and adds the crossing
// point when an edge changes sides. Points on the bound count as inside. An empty polygon gives an
// empty one, since the loop with its modulo never runs.
Poly clipHalf(const Poly& in, int axis, double bound, bool keepBelow) {
    Poly out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto a = in[i], b = in[(i + 1) % in.size()];
        const double va = axis ? a.second : a.first, vb = axis ? b.second : b.first;
        const bool ia = keepBelow ? va <= bound : va >= bound;
        const bool ib = keepBelow ? vb <= bound : vb >= bound;
        if (ia) out.push_back(a);
        if (ia != ib) {
            // One end is inside and the other is not, so va and vb differ and the division is
            // defined. For (0, 0) to (4, 2) cut at x = 1, t is 0.25 and the new point is (1, 0.5).
            const double t = (bound - va) / (vb - va);
            out.push_back(
                {a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
        }
    }
    return out;
}

// Clips the body to the four sides of the pixel in turn and measures what is left.
double areaInPixel(const Poly& body, int x, int y) {
    Poly p = clipHalf(body, 0, x, false);
    p = clipHalf(p, 0, x + 1, true);
    p = clipHalf(p, 1, y, false);
    p = clipHalf(p, 1, y + 1, true);
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto u = p[i], v = p[(i + 1) % p.size()];
        // Shoelace sum, twice the signed area. The sign depends on which way round the corners go,
        // hence fabs below; a polygon clipped away entirely sums to 0.
        a += u.first * v.second - v.first * u.second;
    }
    return std::fabs(a) * 0.5;
}

// Corners of the line's rectangle in double, in the same order that fillBody takes them. (hx, hy)
// is the direction scaled to half the width and is turned by a right angle to step sideways. A
// line (0, 0) to (4, 0) of width 2 has hx = 1, hy = 0 and corners (0, -1), (0, 1), (4, 1), (4,
// -1). The end points must differ, or the scale divides by zero.
Poly bodyOf(float x0, float y0, float x1, float y1, float width) {
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    const double s = width * 0.5 / std::sqrt(dx * dx + dy * dy);
    const double hx = dx * s, hy = dy * s;
    return {{x0 + hy, y0 - hx}, {x0 - hy, y0 + hx}, {x1 - hy, y1 + hx}, {x1 + hy, y1 - hx}};
}

TEST(CDIBThickLine, RandomLinesMatchTheExactAreaWithinOneStep) {
    // Float corners and areas against double ones can move the 16.16 weight across one
    // truncation step, which moves a byte by at most one.
    std::mt19937 rng(1506);
    // End points reach 4 pixels past each side of the 40 x 30 surface, so clipping is tested along
    // with coverage.
    std::uniform_real_distribution<float> px(-4, 44), py(-4, 34), pw(0.3f, 4), po(0.1f, 1);
    std::uniform_int_distribution<int> pc(0, 255);
    int drawn = 0;
    for (int n = 0; n < 300; ++n) {
        const float x0 = px(rng), y0 = py(rng), x1 = px(rng), y1 = py(rng), w = pw(rng);
        const float opacity = po(rng);
        const int red = pc(rng), green = pc(rng), blue = pc(rng);
        CDIB s(40, 30);
        surfaceprobe::fill(s, 200, 90, 20, 77);
        s.drawThickLine(x0, y0, x1, y1, w, red, green, blue, opacity);
        const Poly body = bodyOf(x0, y0, x1, y1, w);
        const int v[3] = {blue, green, red}, old[3] = {200, 90, 20};
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const double area = areaInPixel(body, x, y);
                // Truncated to 16.16 like the drawn weight. The limit keeps an area that rounding
                // left slightly above 1 from passing full weight.
                const int k = std::min(65536, int(area * opacity * 65536));
                const Bytes got = surfaceprobe::at(s, x, y);
                // Adds 1 for each pixel the body touches. The check after the loops uses the total
                // to make sure that the comparisons were not made on empty surfaces.
                drawn += area > 0;
                for (int c = 0; c < 3; ++c) {
                    // The right shift rounds down for negative differences too. The largest
                    // product, 255 * 65536, fits easily in an int.
                    const int want = old[c] + (((v[c] - old[c]) * k) >> 16);
                    ASSERT_NEAR(got[c], want, 1)
                        << "line " << n << " (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1
                        << ") w " << w << " pixel " << x << ", " << y << " area " << area;
                }
                ASSERT_EQ(got[3], 77);
            }
    }
    EXPECT_GT(drawn, 10000);
}

// ---- The axis-aligned special cases against the general routine.

float quantised(std::mt19937& rng, float lo, float hi) {
    // Every fourth value on a quarter-pixel grid, so that ends on row and column lines occur.
    const float v = std::uniform_real_distribution<float>(lo, hi)(rng);
    // 3.3 becomes round(13.2) / 4 = 3.25. Rounding may leave the range lo to hi: a width from 0.1
    // up to just under 0.125 becomes 0.
    return rng() % 4 == 0 ? std::round(v * 4) / 4 : v;
}

// drawThickLine's axis-aligned lines are the special cases too.
TEST(CDIBThickLine, SpecialCasesGiveTheGeneralRoutinesBytesOnRandomRectangles) {
    std::mt19937 rng(3106);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n = 0; n < 2000; ++n) {
        const bool vertical = n % 2 == 0;
        const float along0 = quantised(rng, -3, 19), along1 = quantised(rng, -3, 19);
        const float across = quantised(rng, -2, 18), width = quantised(rng, 0.1f, 5);
        const float opacity = std::uniform_real_distribution<float>(0, 1)(rng);
        const int red = byte(rng), green = byte(rng), blue = byte(rng);
        CDIB special(16, 14), general(16, 14), line(16, 14);
        // The three surfaces start from the same random bytes, alpha included, so equality
        // afterwards also covers the bytes that should not have been touched.
        for (int i = 0; i < 16 * 14 * 4; ++i)
            special.pixels[i] = general.pixels[i] = line.pixels[i] =
                static_cast<std::uint8_t>(byte(rng));
        const float half = width * 0.5f;
        // The corner lists below need the smaller end first. The call to drawThickLine keeps the
        // ends in their random order, so it must cope with either direction.
        const float lo = std::min(along0, along1), hi = std::max(along0, along1);
        ThickLineRaster::Point c[4];
        float slopes[4];
        if (vertical) {
            special.drawThickVerticalLine(across, lo, hi, width, red, green, blue, opacity);
            line.drawThickLine(across, along0, across, along1, width, red, green, blue, opacity);
            // The corners a vertical line would have: right-top, left-top, left-bottom,
            // right-bottom; long sides step 0 in x per y, the ends -dy/dx = -inf.
            const float l = across - half, r = across + half;
            const ThickLineRaster::Point v[4] = {{r, lo}, {l, lo}, {l, hi}, {r, hi}};
            std::copy(v, v + 4, c);
            const float s[4] = {0, -kInf, 0, -kInf};
            std::copy(s, s + 4, slopes);
        } else {
            special.drawThickHorizontalLine(along0, along1, across, width, red, green, blue,
                                            opacity);
            line.drawThickLine(along0, across, along1, across, width, red, green, blue, opacity);
            const float t = across - half, b = across + half;
            // Start at the left, end at the right: left-top, left-bottom, right-bottom, right-top.
            const ThickLineRaster::Point h[4] = {{lo, t}, {lo, b}, {hi, b}, {hi, t}};
            std::copy(h, h + 4, c);
            // With dy = 0 the long sides have slope dx / dy = inf, and the ends have -dy / dx =
            // -0.0.
            const float s[4] = {kInf, -0.0f, kInf, -0.0f};
            std::copy(s, s + 4, slopes);
        }
        ThickLineRaster::fillBody({general.pixels, 16, 14, general.stride}, c, slopes,
                                  {red, green, blue, opacity});
        // Equality is exact, with no step of tolerance, so both routines have to round coverage
        // and weight alike. A change to the arithmetic of one needs the same change in the other.
        ASSERT_EQ(surfaceprobe::copyOf(special), surfaceprobe::copyOf(general))
            << (vertical ? "vertical" : "horizontal") << " case " << n << ": " << along0 << ", "
            << along1 << " across " << across << " width " << width << "\n"
            << surfaceprobe::differences(surfaceprobe::copyOf(general),
                                         surfaceprobe::copyOf(special), 16);
        ASSERT_EQ(surfaceprobe::copyOf(line), surfaceprobe::copyOf(special))
            << "drawThickLine, " << (vertical ? "vertical" : "horizontal") << " case " << n;
    }
}

// Rectangles wider than the rectangle routine's run of columns and taller than three rows: the
// rows between the first and the last share their weights, runs of columns follow each other.
TEST(CDIBThickLine, WideAndTallSpecialCasesGiveTheGeneralRoutinesBytes) {
    struct Case {
        bool vertical;
        float along0, along1, across, width;
    };
    // The across value is the centre of the width. The fourth case spans x from 4.5 to 136 and
    // passes both the top and the bottom edge; the fifth spans x from 0 to 128 with no partial
    // column; the last covers row 3 wholly and row 4 by half, with no full rows between first and
    // last.
    const Case cases[] = {
        {false, -3.3f, 141.7f, 5.25f, 4.5f}, {false, 0.0f, 150.0f, 6.0f, 10.0f},
        {false, 63.5f, 129.25f, 2.0f, 3.0f}, {true, -2.75f, 13.5f, 70.25f, 131.5f},
        {true, 0.0f, 12.0f, 64.0f, 128.0f},  {true, 3.0f, 4.5f, 100.5f, 99.0f},
    };
    constexpr int kW = 150, kH = 12;
    std::mt19937 rng(4106);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const Case& k : cases) {
        CDIB special(kW, kH), general(kW, kH);
        for (int i = 0; i < kW * kH * 4; ++i)
            special.pixels[i] = general.pixels[i] = static_cast<std::uint8_t>(byte(rng));
        const int red = byte(rng), green = byte(rng), blue = byte(rng);
        const float opacity = 0.8f, half = k.width * 0.5f;
        // Here the special cases receive the ends as listed, and only the corners for fillBody use
        // the sorted pair.
        const float lo = std::min(k.along0, k.along1), hi = std::max(k.along0, k.along1);
        if (k.vertical) {
            special.drawThickVerticalLine(k.across, k.along0, k.along1, k.width, red, green, blue,
                                          opacity);
            const float l = k.across - half, r = k.across + half;
            const ThickLineRaster::Point c[4] = {{r, lo}, {l, lo}, {l, hi}, {r, hi}};
            const float s[4] = {0, -kInf, 0, -kInf};
            ThickLineRaster::fillBody({general.pixels, kW, kH, general.stride}, c, s,
                                      {red, green, blue, opacity});
        } else {
            special.drawThickHorizontalLine(k.along0, k.along1, k.across, k.width, red, green, blue,
                                            opacity);
            const float t = k.across - half, b = k.across + half;
            const ThickLineRaster::Point c[4] = {{lo, t}, {lo, b}, {hi, b}, {hi, t}};
            const float s[4] = {kInf, -0.0f, kInf, -0.0f};
            ThickLineRaster::fillBody({general.pixels, kW, kH, general.stride}, c, s,
                                      {red, green, blue, opacity});
        }
        EXPECT_EQ(surfaceprobe::copyOf(special), surfaceprobe::copyOf(general))
            << (k.vertical ? "vertical " : "horizontal ") << k.along0 << ", " << k.along1
            << " across " << k.across << " width " << k.width << "\n"
            << surfaceprobe::differences(surfaceprobe::copyOf(general),
                                         surfaceprobe::copyOf(special), kW);
    }
}

// ---- Coverage and colour limits: bytes never wrap.

TEST(CDIBThickLine, WeightIsLimitedToZeroToOne) {
    struct Case {
        float coverage, opacity;
        int k;
    };
    // Coverage is limited to 0 to 1 first, then the product: 1.5 at opacity 1 and 0.75 at opacity
    // 4 both stop at 65536. A NaN on either side gives 0, which leaves the pixel as it was. Within
    // the limits, 0.25 * 0.5 * 65536 = 8192.
    const Case cases[] = {
        {1, 1, 65536},         {0.5f, 1, 32768},         {1.0001f, 1, 65536}, {1.5f, 1, 65536},
        {1, 2, 65536},         {0.75f, 4, 65536},        {-0.25f, 1, 0},      {0.5f, -1, 0},
        {std::nanf(""), 1, 0}, {0.5f, std::nanf(""), 0}, {kInf, 1, 65536},    {0.25f, 0.5f, 8192},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThickLineRaster::weight(c.coverage, c.opacity), c.k)
            << c.coverage << " at " << c.opacity;
}

// The weight against its definition, written out with branches, on random coverages and
// opacities around 0 and 1 and on the special values (every pair of them).
TEST(CDIBThickLine, WeightIsTheLimitedTruncatedProduct) {
    const auto reference = [](float coverage, float opacity) {
        // The comparison is false for NaN, which therefore counts as no coverage. Limiting before
        // the multiplication matters: infinite coverage at opacity 0 would otherwise be NaN, and
        // at opacity 0.5 it must give 32768, not 65536.
        const float cover = coverage > 0.0f ? std::min(coverage, 1.0f) : 0.0f;
        const float k = cover * opacity * 65536.0f;
        // Written as a negation so that a NaN from the opacity ends here as well. Both limits come
        // before the cast, because converting a float outside the range of int is undefined.
        if (!(k > 0.0f)) return 0;
        return k >= 65536.0f ? 65536 : static_cast<int>(k);
    };
    // 1 / 65536 at opacity 1 is the smallest coverage with a weight above 0. The last two are the
    // floats next to 1: the one below gives 65535 by truncation, the one above is limited to
    // 65536.
    std::vector<float> values = {0.0f,          -0.0f,       1.0f,      -1.0f, 0.5f,
                                 1.0f / 65536,  2e-45f,      1e30f,     kInf,  -kInf,
                                 std::nanf(""), 0.99999994f, 1.0000001f};
    std::mt19937 rng(2027);
    std::uniform_real_distribution<float> around(-0.25f, 1.25f);
    for (int i = 0; i < 400; ++i) values.push_back(around(rng));
    // 13 special and 400 random values make 413 * 413 = 170569 pairs.
    for (float coverage : values)
        for (float opacity : values)
            ASSERT_EQ(ThickLineRaster::weight(coverage, opacity), reference(coverage, opacity))
                << coverage << " at " << opacity;
}

TEST(CDIBThickLine, BlackOverWhiteStaysBlackWhereTheWeightWouldPassOne) {
    // Opacity above 1 makes coverage times opacity sum above 1; unlimited, k = 98304 would take
    // white to 255 - 383 and wrap to 128.
    for (float opacity : {1.0f, 1.5f, 3.0f}) {
        CDIB s(12, 14);
        surfaceprobe::fill(s, 255, 255, 255, 77);
        s.drawThickLine(2, 10.5f, 8, 10.5f, 1, 0, 0, 0, opacity);       // horizontal case
        s.drawThickLine(4.5f, 1, 4.5f, 6, 1, 0, 0, 0, opacity);         // vertical case
        s.drawThickLine(0.5f, 0.5f, 11.5f, 13.5f, 3, 0, 0, 0, opacity); // general case
        for (int x = 2; x <= 7; ++x) EXPECT_EQ(surfaceprobe::at(s, x, 10), (Bytes{0, 0, 0, 77}));
        for (int y = 1; y <= 5; ++y) EXPECT_EQ(surfaceprobe::at(s, 4, y), (Bytes{0, 0, 0, 77}));
        // These pixels lie wholly in the diagonal body: their farthest corners are about 1.24 from
        // its centre line, less than the half-width of 1.5. Where the three lines overlap, black
        // is blended over black and must stay 0.
        for (int i = 2; i <= 10; ++i)
            EXPECT_EQ(surfaceprobe::at(s, i, i + 1), (Bytes{0, 0, 0, 77})) << opacity << " " << i;
    }
}

TEST(CDIBThickLine, ChannelsOutsideZeroTo255AreLimited) {
    // Unlimited, red 300 over 100 would wrap to 44, and -40 over 100 to 216.
    CDIB s(6, 4);
    surfaceprobe::fill(s, 100, 100, 100, 77);
    // Limited to red 255, green 0 and blue 255, each a different overshoot: slightly above, below
    // zero, and far above.
    s.drawThickLine(0, 1.5f, 6, 1.5f, 1, 300, -40, 1000, 1);
    // Drawn second at full weight, so it replaces the row's colour at (2, 1). 256 is the smallest
    // value that would wrap, to 0, and must give 255.
    s.drawThickLine(2.5f, 0, 2.5f, 4, 1, -5, 999, 256, 1);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(surfaceprobe::at(s, x, 1),
                  (x == 2 ? Bytes{255, 255, 0, 77} : Bytes{255, 0, 255, 77}));
    for (int y : {0, 2, 3}) EXPECT_EQ(surfaceprobe::at(s, 2, y), (Bytes{255, 255, 0, 77}));
}

} // namespace
