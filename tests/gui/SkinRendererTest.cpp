#include "gui/SkinRenderer.h"

#include "gui/CDIB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Bgr {
    int blue = 0, green = 0, red = 0;
};

Bgr at(const CDIB& s, int x, int y) {
    const std::uint8_t* p = s.pixels + y * s.stride + 4 * x;
    return Bgr{p[0], p[1], p[2]};
}

int grey(const CDIB& s, int x, int y) {
    const Bgr c = at(s, x, y);
    EXPECT_EQ(c.blue, c.green) << "at (" << x << ", " << y << ")";
    EXPECT_EQ(c.green, c.red) << "at (" << x << ", " << y << ")";
    return c.green;
}

void fill(CDIB& s, std::uint8_t blue, std::uint8_t green, std::uint8_t red, std::uint8_t alpha) {
    for (int y = 0; y < s.getHeight(); ++y) {
        for (int x = 0; x < s.getWidth(); ++x) {
            std::uint8_t* p = s.pixels + y * s.stride + 4 * x;
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            p[3] = alpha;
        }
    }
}

double rowMean(const CDIB& s, int y, int channel) {
    double sum = 0.0;
    for (int x = 0; x < s.getWidth(); ++x) sum += s.pixels[y * s.stride + 4 * x + channel];
    return sum / s.getWidth();
}

// The faders' groove: ramp 16, base 0, wall 0.3, rim 0.3, rim exponent 100, noise 0.1 with
// coefficient 0.1, flatness 0.125.
void faderGroove(CDIB& s, float noiseWeight) {
    SkinRenderer::renderGroove(&s, 16.0f, 0.0f, 0.3f, 0.3f, 100.0f, noiseWeight, 0.1f, 0.125f);
}

struct Corner {
    int x, y;
};

} // namespace

TEST(SkinRenderer, HeaderCentreIsSeventyFourAndItsMiddleThirdIsFlat) {
    CDIB header(120, 36);
    SkinRenderer::renderHeader(&header);
    // 0.1 + 0.4 × 0.43589 + 0.4 × 0.04111 = 0.29080, × 255 = 74.2.
    EXPECT_EQ(grey(header, 60, 18), 74);
    // |Y| < 1/6 is rows 16 … 20 for a height of 36: the same across the width, and only the
    // small tilt moves it from row to row.
    for (int y = 16; y <= 20; ++y) {
        const int row = grey(header, 60, y);
        EXPECT_NEAR(row, 74, 3) << y;
        for (int x = 0; x < 120; ++x) ASSERT_NEAR(grey(header, x, y), row, 1) << x << ", " << y;
    }
    // Lit from above: the upper rounding catches the light, the lower one turns away from it.
    int brightest = 0;
    for (int y = 0; y < 16; ++y) brightest = std::max(brightest, grey(header, 60, y));
    EXPECT_GT(brightest, 200);
    for (int y = 22; y < 36; ++y) EXPECT_LT(grey(header, 60, y), 70) << y;
    // The alpha bytes are left as they were.
    EXPECT_EQ(header.pixels[3], 0);
}

TEST(SkinRenderer, PlinthCentreIsBlueGreyAndOnlyItsEdgePixelIsBevelled) {
    for (int invert : {0, 1}) {
        SCOPED_TRACE(invert);
        CDIB plinth(100, 60);
        SkinRenderer::renderPlinth(&plinth, invert, 100.0f, 0.3f, 0.0f, 0.9f);
        // The flat face gives (0.0977, 0.2849, 0.4253) × 255 = (24.9, 72.6, 108.4) before the
        // grain, whose weight 0.1 moves a channel by a couple of steps.
        const Bgr centre = at(plinth, 50, 30);
        EXPECT_NEAR(centre.red, 24, 2);
        EXPECT_NEAR(centre.green, 72, 2);
        EXPECT_NEAR(centre.blue, 108, 2);
        // Of the rows only the top one lies in the outer 1/101 of the half-height; its bevel
        // faces the light (or, inverted, away from it) far more than the tilt does.
        const double top = rowMean(plinth, 0, 0), below = rowMean(plinth, 1, 0);
        const double middle = rowMean(plinth, 30, 0), bottom = rowMean(plinth, 59, 0);
        if (invert == 0) {
            EXPECT_GT(top, below + 10.0);
            EXPECT_GT(below, middle + 5.0); // the dome
            EXPECT_GT(middle, bottom + 5.0);
        } else {
            EXPECT_LT(top, below - 10.0);
            EXPECT_LT(below, middle - 5.0); // the dish
            EXPECT_LT(middle, bottom - 5.0);
        }
    }
}

TEST(SkinRenderer, GrooveInteriorIsFortyFourWithoutNoise) {
    CDIB groove(6, 40);
    faderGroove(groove, 0.0f);
    // Interior (t = 1): N = (0, 0, 1), e = 1/sqrt(3): 0.3 × 0.57735 × 255 = 44.2 (d^100 ≈ 1e-5).
    // t = 1 where max(|x|, |y|) ≤ 15/16: columns 1 … 5 and rows 2 … 38.
    for (int y = 2; y <= 38; ++y)
        for (int x = 1; x < 6; ++x) ASSERT_EQ(grey(groove, x, y), 44) << x << ", " << y;
    // The left wall at x = −1 stands upright and faces away from the light: black.
    for (int y = 0; y < 40; ++y) ASSERT_EQ(grey(groove, 0, y), 0) << y;
    // The top wall faces the light's side but d stays low there: only the wall term lights it.
    EXPECT_EQ(grey(groove, 3, 0), 0);
}

TEST(SkinRenderer, GrooveGrainAveragesOutAroundTheSameLevel) {
    CDIB groove(6, 400);
    faderGroove(groove, 0.1f);
    double sum = 0.0;
    int count = 0, lo = 255, hi = 0;
    for (int y = 20; y < 380; ++y) {
        for (int x = 1; x < 6; ++x) {
            const int v = grey(groove, x, y);
            sum += v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            ++count;
        }
    }
    // Grain of weight 0.1 × 255 on a low-passed noise of deviation 0.066: a spread of a few
    // steps around 44, averaging to it within a step (the mean of 1800 correlated values).
    EXPECT_NEAR(sum / count, 44.0, 1.0);
    EXPECT_LT(lo, 42);
    EXPECT_GT(hi, 46);
}

TEST(SkinRenderer, LEDAndSphereWithoutBackgroundSitOnExactlyBlackCorners) {
    const int size = 24;
    const Corner corners[] = {{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}};
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        CDIB s(size, size);
        fill(s, 255, 255, 255, 255); // what a previous render might have left
        if (kind == 0) SkinRenderer::renderLED(&s, 0, nullptr, 0, 0, 0x0000FF);
        if (kind == 1) SkinRenderer::renderLED(&s, 1, nullptr, 0, 0, 0x0000FF);
        if (kind == 2) SkinRenderer::renderSphere(&s, 0.5f, nullptr, 0, 0, 0.0, 0.9);
        for (const Corner& c : corners) {
            const Bgr px = at(s, c.x, c.y);
            EXPECT_EQ(px.blue, 0) << c.x << ", " << c.y;
            EXPECT_EQ(px.green, 0) << c.x << ", " << c.y;
            EXPECT_EQ(px.red, 0) << c.x << ", " << c.y;
            EXPECT_EQ(s.pixels[c.y * s.stride + 4 * c.x + 3], 255); // alpha untouched
        }
    }
}

TEST(SkinRenderer, LEDLensTakesTheColourOnlyWhenLit) {
    CDIB unlit(24, 24), lit(24, 24);
    SkinRenderer::renderLED(&unlit, 0, nullptr, 0, 0, 0x0000FF);
    SkinRenderer::renderLED(&lit, 1, nullptr, 0, 0, 0x0000FF); // red
    const Bgr dark = at(unlit, 12, 12), red = at(lit, 12, 12);
    // Unlit: the glass's highlight alone, the same on every channel.
    EXPECT_EQ(dark.red, dark.green);
    EXPECT_EQ(dark.green, dark.blue);
    EXPECT_GT(red.red, red.green + 80);
    EXPECT_EQ(red.green, red.blue);
}

TEST(SkinRenderer, LEDOverABackgroundLeavesItOutsideTheBezel) {
    CDIB background(60, 40);
    fill(background, 70, 60, 50, 255);
    CDIB led(24, 24);
    SkinRenderer::renderLED(&led, 1, &background, 10, 8, 0x00FF00);
    const Corner corners[] = {{0, 0}, {23, 0}, {0, 23}, {23, 23}};
    for (const Corner& c : corners) {
        const Bgr px = at(led, c.x, c.y);
        EXPECT_EQ(px.blue, 70);
        EXPECT_EQ(px.green, 60);
        EXPECT_EQ(px.red, 50);
    }
    EXPECT_GT(at(led, 12, 12).green, at(led, 12, 12).red + 60);
}

TEST(SkinRenderer, BackgroundCopyIsClippedAndTheRestCleared) {
    CDIB background(20, 20);
    fill(background, 9, 9, 9, 255);
    struct Offset {
        int x, y;
    };
    const Offset offsets[] = {
        {-30, 0}, {0, -30}, {15, 15}, {1000000, -1000000}, {-2147483647 - 1, 2147483647}, {-5, -5}};
    for (const Offset& o : offsets) {
        SCOPED_TRACE(testing::Message() << o.x << ", " << o.y);
        CDIB led(16, 16);
        fill(led, 200, 200, 200, 255);
        SkinRenderer::renderLED(&led, 1, &background, o.x, o.y, 0xFFFFFF);
        // The corner comes from the background where it lies over it, else it is cleared.
        const bool covered = o.x >= 0 && o.x < 20 && o.y >= 0 && o.y < 20;
        EXPECT_EQ(at(led, 0, 0).blue, covered ? 9 : 0);
    }
    CDIB empty(0, 0);
    CDIB led(16, 16);
    SkinRenderer::renderLED(&led, 1, &empty, 0, 0, 0xFFFFFF); // a background without pixels
    EXPECT_EQ(at(led, 0, 0).red, 0);
}

TEST(SkinRenderer, SpherePointerFollowsTheValue) {
    constexpr int kSize = 40;
    CDIB up(kSize, kSize), lowerLeft(kSize, kSize);
    SkinRenderer::renderSphere(&up, 0.5f, nullptr, 0, 0, 0.0, 0.9);
    SkinRenderer::renderSphere(&lowerLeft, 0.0f, nullptr, 0, 0, 0.0, 0.9);
    // Value 0.5: the pointer runs straight up from (20, 18) between 4 and 10 pixels out.
    EXPECT_LT(grey(up, 20, 10), 30);
    EXPECT_GT(grey(up, 16, 10), 120);
    EXPECT_GT(grey(up, 24, 10), 120);
    // Value 0: towards the lower left, along (−0.707, 0.707) from (18.6, 21.4).
    EXPECT_LT(grey(lowerLeft, 13, 26), 30);
    EXPECT_GT(grey(lowerLeft, 20, 10), 120);
}

TEST(SkinRenderer, SurfacesWithoutPixelsAreLeftAlone) {
    CDIB empty(0, 0), negative(-3, 5);
    for (CDIB* s : {&empty, &negative, static_cast<CDIB*>(nullptr)}) {
        SkinRenderer::renderHeader(s);
        SkinRenderer::renderPlinth(s, 0, 100.0f, 0.3f, 0.0f, 0.9f);
        SkinRenderer::renderLED(s, 1, nullptr, 0, 0, 0xFF);
        SkinRenderer::renderSphere(s, 0.5f, nullptr, 0, 0, 0.0, 0.9);
        SkinRenderer::renderGroove(s, 16.0f, 0.0f, 0.3f, 0.3f, 100.0f, 0.1f, 0.1f, 0.125f);
        if (s != nullptr) {
            EXPECT_EQ(s->pixels, nullptr);
        }
    }
}

namespace {

bool sameBytes(const CDIB& a, const CDIB& b) {
    return std::memcmp(a.pixels, b.pixels, static_cast<std::size_t>(a.stride * a.getHeight())) == 0;
}

} // namespace

TEST(SkinRenderer, NonFiniteArgumentsFallBackToPlainValues) {
    const float nan = std::nanf(""), inf = INFINITY;
    CDIB bad(16, 16), plain(16, 16);
    // A non-finite edge or tilt counts as 0, a non-finite light component as 0.
    SkinRenderer::renderPlinth(&bad, 0, nan, inf, nan, -inf);
    SkinRenderer::renderPlinth(&plain, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(sameBytes(bad, plain));
    // A value that is not a number turns the pointer to 0; one past the ends stops at them.
    SkinRenderer::renderSphere(&bad, nan, nullptr, 0, 0, nan, inf);
    SkinRenderer::renderSphere(&plain, 0.0f, nullptr, 0, 0, 0.0, 0.0);
    EXPECT_TRUE(sameBytes(bad, plain));
    SkinRenderer::renderSphere(&bad, inf, nullptr, 0, 0, 0.0, 0.9);
    SkinRenderer::renderSphere(&plain, 1.0f, nullptr, 0, 0, 0.0, 0.9);
    EXPECT_TRUE(sameBytes(bad, plain));
    // A groove of nonsense still writes grey bytes and leaves alpha alone.
    fill(bad, 1, 2, 3, 77);
    SkinRenderer::renderGroove(&bad, nan, inf, nan, -inf, nan, inf, nan, -1.0f);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            grey(bad, x, y);
            ASSERT_EQ(bad.pixels[y * bad.stride + 4 * x + 3], 77);
        }
    }
}
