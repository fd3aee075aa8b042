/*
 * Compares bilinear splats, single-pixel blends and thin lines with exact bytes on small surfaces.
 * For the table, run() makes the one call a row asks for on a freshly filled surface, while
 * expected() rebuilds the whole surface from the same fill plus the row's changes, so a stray
 * write fails just as a wrong value does. The thin-line tests then build on the splat results:
 * they check where splats fall along a line, what an end point receives and what becomes of the
 * last row. Pixels are four bytes in the order blue, green, red, alpha.
 */
#include "gui/CDIB.h"

#include "tests/gui/SurfaceProbe.h"

#include <gtest/gtest.h>

#include <vector>

using surfaceprobe::Bytes;

namespace {

// Final byte values, not differences from the fill, in the order they have in memory.
struct Change {
    int x, y;
    int blue, green, red; // the alpha byte must stay as filled
};

// Selects the primitive in run(). The rows for kPixel use whole-number positions, because run()
// converts them to int.
enum class Call { kPoint, kBlended, kPixel };

// Red comes first here but blue comes first in Opacity, matching the argument order of the calls
// in run(). A brace list such as {200, 100, 40} therefore means red 200, while {255, 127.5f, 0}
// means full opacity for blue.
struct Colour {
    float red, green, blue;
};
// One opacity per channel on a scale of 0 to 255, so 127.5 is exactly one half.
struct Opacity {
    float blue, green, red;
};

// An empty change list states that the call must leave the surface untouched.
struct SplatCase {
    const char* name;
    Call call;
    float x, y;
    Colour value;
    Opacity opacity;
    std::vector<Change> changes; // every other pixel keeps its bytes
};

// Three different values, so that two swapped channels cannot give the expected bytes.
constexpr Colour kValue = {200, 100, 40};
// With kMixed over green 20, splatPointBlended gives 0.5 * 20 + 0.5 * 100 = 60 but splatPoint
// gives 0.5 * 20 + 100 = 110. Red at opacity 0 stays 30 in the first and becomes 30 + 200 = 230 in
// the second.
constexpr Opacity kOpaque = {255, 255, 255}, kClear = {0, 0, 0}, kMixed = {255, 127.5f, 0};

// A 6 x 5 surface of (blue 10, green 20, red 30, alpha 77). Weights at (1.25, 2.5) are 0.375 on
// the left column and 0.125 on the right, both rows; at 0.375 and opacity 255, blue becomes
// 0.625 * 10 + 0.375 * 40 = 21.25, green 12.5 + 37.5 = 50, red 18.75 + 75 = 93.75; at 0.125,
// 13.75, 30 and 51.25 (all exact in float, then truncated). Opacity 0 adds w * value.
// clang-format off
const SplatCase kSplatCases[] = {
    {"integer position puts the whole weight on one pixel", Call::kPoint, 3, 2, kValue, kOpaque,
     {{3, 2, 40, 100, 200}}},
    {"bilinear weights at a quarter and a half", Call::kPoint, 1.25f, 2.5f, kValue, kOpaque,
     {{1, 2, 21, 50, 93}, {2, 2, 13, 30, 51}, {1, 3, 21, 50, 93}, {2, 3, 13, 30, 51}}},
    {"opacity 0 adds the weighted value", Call::kPoint, 1.25f, 2.5f, kValue, kClear,
     {{1, 2, 25, 57, 105}, {2, 2, 15, 32, 55}, {1, 3, 25, 57, 105}, {2, 3, 15, 32, 55}}},
    {"opacity 0 saturates at 255", Call::kPoint, 0, 0, {250, 250, 250}, kClear,
     {{0, 0, 255, 255, 255}}},
    {"value is not scaled by opacity (blue 255, green half, red 0)", Call::kPoint, 2, 1, kValue,
     kMixed, {{2, 1, 40, 110, 230}}},
    {"x in the last column draws nothing", Call::kPoint, 5, 1, kValue, kOpaque, {}},
    {"x half a pixel left of it draws both columns", Call::kPoint, 4.5f, 1, kValue, kOpaque,
     {{4, 1, 25, 60, 115}, {5, 1, 25, 60, 115}}},
    {"negative x draws nothing", Call::kPoint, -0.5f, 1, kValue, kOpaque, {}},
    {"negative y draws nothing", Call::kPoint, 2, -0.25f, kValue, kOpaque, {}},
    {"y far below lands wholly on the second-last row", Call::kPoint, 2, 100, kValue, kOpaque,
     {{2, 3, 40, 100, 200}}},
    {"y in the last row lands on the second-last", Call::kPoint, 2, 3.75f, kValue, kOpaque,
     {{2, 3, 40, 100, 200}}},
    {"blended: y in the last row draws nothing", Call::kBlended, 2, 4, kValue, kOpaque, {}},
    {"blended: y far below draws nothing", Call::kBlended, 2, 100, kValue, kOpaque, {}},
    {"blended: half a pixel above the last row draws both", Call::kBlended, 2, 3.5f, kValue,
     kOpaque, {{2, 3, 25, 60, 115}, {2, 4, 25, 60, 115}}},
    {"blended: the value is weighted by its opacity", Call::kBlended, 2, 1, kValue, kMixed,
     {{2, 1, 40, 60, 30}}},
    {"blended: x in the last column draws nothing", Call::kBlended, 5, 1, kValue, kOpaque, {}},
    {"pixel: source-over per channel", Call::kPixel, 1, 1, kValue, kMixed, {{1, 1, 40, 60, 30}}},
    {"pixel: the last pixel is drawn", Call::kPixel, 5, 4, kValue, kOpaque,
     {{5, 4, 40, 100, 200}}},
    {"pixel: left of the surface", Call::kPixel, -1, 0, kValue, kOpaque, {}},
    {"pixel: right of the surface", Call::kPixel, 6, 0, kValue, kOpaque, {}},
    {"pixel: above the surface", Call::kPixel, 0, -1, kValue, kOpaque, {}},
    {"pixel: below the surface", Call::kPixel, 0, 5, kValue, kOpaque, {}},
};
// clang-format on

void run(CDIB& s, const SplatCase& c) {
    switch (c.call) {
    case Call::kPoint:
        s.splatPoint(c.x, c.y, c.value.red, c.value.green, c.value.blue, c.opacity.blue,
                     c.opacity.green, c.opacity.red);
        break;
    case Call::kBlended:
        s.splatPointBlended(c.x, c.y, c.value.red, c.value.green, c.value.blue, c.opacity.blue,
                            c.opacity.green, c.opacity.red);
        break;
    case Call::kPixel:
        // The cast truncates toward zero: -1 stays outside the surface, but -0.5 would become 0
        // and be drawn.
        s.blendPixel(static_cast<int>(c.x), static_cast<int>(c.y), c.value.red, c.value.green,
                     c.value.blue, c.opacity.blue, c.opacity.green, c.opacity.red);
        break;
    }
}

// The expected surface: the fill with each change applied.
std::vector<std::uint8_t> expected(const SplatCase& c, int width, int height) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height * 4));
    // These four bytes must equal the fill made in the table test, or each row would fail.
    for (std::size_t i = 0; i < out.size(); i += 4) {
        out[i] = 10;
        out[i + 1] = 20;
        out[i + 2] = 30;
        out[i + 3] = 77;
    }
    for (const Change& ch : c.changes) {
        // Rows follow each other without padding: pixel (2, 3) on a width of 6 starts at byte (3 *
        // 6 + 2) * 4 = 80.
        const std::size_t i = static_cast<std::size_t>((ch.y * width + ch.x) * 4);
        out[i] = static_cast<std::uint8_t>(ch.blue);
        out[i + 1] = static_cast<std::uint8_t>(ch.green);
        out[i + 2] = static_cast<std::uint8_t>(ch.red);
    }
    return out;
}

TEST(CDIBSplat, TableOfSplatsAndSinglePixelsOnASixByFiveSurface) {
    for (const SplatCase& c : kSplatCases) {
        // A new surface for each row keeps one case from blending over another's result.
        CDIB s(6, 5);
        surfaceprobe::fill(s, 10, 20, 30, 77);
        run(s, c);
        const auto want = expected(c, 6, 5);
        EXPECT_EQ(surfaceprobe::copyOf(s), want)
            << c.name << ": " << surfaceprobe::differences(want, surfaceprobe::copyOf(s), 6);
    }
}

TEST(CDIBSplat, ThinLineFromAPointToItselfIsOneSplat) {
    CDIB s(6, 5);
    surfaceprobe::fill(s, 10, 20, 30, 77);
    s.drawThinLine(2, 1, 2, 1);
    EXPECT_EQ(surfaceprobe::at(s, 2, 1), (Bytes{54, 40, 17, 77}));
    // Half way between two pixels: 0.5 * old + 0.5 * (54, 40, 17), truncated.
    CDIB h(6, 5);
    surfaceprobe::fill(h, 10, 20, 30, 77);
    // Blue is 5 + 27 = 32, green 10 + 20 = 30 and red 15 + 8.5 = 23.5, stored as 23.
    h.drawThinLine(2.5f, 1, 2.5f, 1);
    EXPECT_EQ(surfaceprobe::at(h, 2, 1), (Bytes{32, 30, 23, 77}));
    EXPECT_EQ(surfaceprobe::at(h, 3, 1), (Bytes{32, 30, 23, 77}));
    // Puts the colours of the two drawn pixels back and compares the rest with an untouched
    // surface. Alpha is not put back, so a changed alpha byte fails here too.
    auto want = surfaceprobe::copyOf(h);
    for (int x : {2, 3}) {
        std::uint8_t* p = &want[static_cast<std::size_t>((1 * 6 + x) * 4)];
        p[0] = 10, p[1] = 20, p[2] = 30;
    }
    CDIB blank(6, 5);
    surfaceprobe::fill(blank, 10, 20, 30, 77);
    EXPECT_EQ(want, surfaceprobe::copyOf(blank)) << "a pixel other than (2, 1) and (3, 1) changed";
}

TEST(CDIBSplat, ThinLineOfLengthTenHasElevenSplatsAndLeavesItsEndPoint) {
    // Nothing is filled, so the splats blend over zero bytes and an end pixel holds just weight
    // times colour.
    CDIB s(16, 4);
    s.drawThinLine(0, 1, 10, 1);
    // The eleventh splat lies at 100 / 11 = 9.0909: pixel 10 gets weight 0.0909 of
    // (54, 40, 17) = (4.9, 3.6, 1.5); ten splats would leave it black, a plotted end point
    // would make it the full colour.
    EXPECT_EQ(surfaceprobe::at(s, 10, 1), (Bytes{4, 3, 1, 0}));
    EXPECT_EQ(surfaceprobe::at(s, 11, 1), (Bytes{0, 0, 0, 0}));
    // Splats lie 10 / 11 apart, so neighbours overlap. Pixel 5 gets those at 4.545 and 5.455, each
    // with weight 0.545: blue becomes 29, then 0.455 * 29 + 29.45 = 42.
    for (int x = 0; x < 10; ++x) EXPECT_GT(surfaceprobe::at(s, x, 1)[0], 40) << x;
    for (int y : {0, 2, 3})
        for (int x = 0; x < 16; ++x) EXPECT_EQ(surfaceprobe::at(s, x, y), (Bytes{0, 0, 0, 0}));
}

TEST(CDIBSplat, ThinLineOnTheLastRowIsDrawnOnTheSecondLast) {
    CDIB s(8, 4);
    // Row 3 is the last of four. As in the table, a y there puts its whole weight on row 2, so row
    // 3 must stay black.
    s.drawThinLine(0, 3, 8, 3);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(surfaceprobe::at(s, x, 3), (Bytes{0, 0, 0, 0})) << x;
        EXPECT_GT(surfaceprobe::at(s, x, 2)[0], 0) << x;
    }
}

} // namespace
