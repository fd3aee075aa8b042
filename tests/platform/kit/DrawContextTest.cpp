/*
 * Draws lines, rectangles and text into plain byte buffers and checks exactly which pixels changed
 * and to what colour. A pixel is four bytes in the order blue, green, red, alpha. Most tests start
 * from a white surface, draw through a context laid over it, and collect the pixels that are no
 * longer white as a set of coordinates. The expected set is written out or computed, so a stray
 * pixel fails a test just as a missing one does.
 */
#include "tests/platform/kit/KitTestViews.h"

#include "platform/kit/CDrawContext.h"
#include "platform/kit/KitFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of a w x h white target that are no longer white.
Pixels changed(const std::vector<std::uint8_t>& target, int w, int h) {
    // Only the three colour bytes are compared, so a change of alpha alone, or drawing in white,
    // goes unnoticed. The rows are taken to follow each other without padding, at 4 * w bytes
    // each.
    Pixels out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &target[static_cast<std::size_t>((y * w + x) * 4)];
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) out.insert({x, y});
        }
    return out;
}

struct LineCase {
    CPoint from, to;
    Pixels expected;
};

TEST(CDrawContext, LinesLeaveOutTheirEndPoint) {
    // In the sloping case from (7, 0) to (0, 2) the row after k steps is round(2 * k / 7): step 1
    // gives 0.29 and row 0, step 2 gives 0.57 and row 1, step 6 gives 1.71 and row 2. Step 7 would
    // be the end point and is left out.
    const LineCase cases[] = {
        {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {{5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {{2, 1}, {2, 4}, {{2, 1}, {2, 2}, {2, 3}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{7, 0}, {0, 2}, {{7, 0}, {6, 0}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 2}}},
        {{3, 3}, {3, 3}, {}},
        {{-3, 2}, {3, 2}, {{0, 2}, {1, 2}, {2, 2}}}, // clipped to the target
        {{4, 6}, {4, 12}, {{4, 6}, {4, 7}}},
        {{INT_MIN, 0}, {INT_MAX, 0}, {}}, // far too long: nothing, and no wrap
    };
    for (const LineCase& c : cases) {
        // Each case gets a fresh surface, so pixels of an earlier line cannot fill in for missing
        // ones.
        std::vector<std::uint8_t> target = surface(8, 8, 255, 255, 255, 255);
        CDrawContext context(target.data(), 8, 8, 32);
        context.setFrameColor(kBlackCColor);
        context.moveTo(c.from);
        context.lineTo(c.to);
        EXPECT_EQ(changed(target, 8, 8), c.expected)
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        // The pen moves to the end point even when the line was empty, clipped or too long to
        // draw; otherwise the next lineTo would start from the wrong place.
        EXPECT_EQ(context.getPenPosition(), c.to);
    }
}

TEST(CDrawContext, AClosedPolylineBlendsEachPixelOnceAndHonoursOffsetAndClip) {
    // The outline a highlight draws for a 10 x 10 view: columns and rows 0 .. 8.
    std::vector<std::uint8_t> target = surface(12, 12, 255, 255, 255, 255);
    CDrawContext context(target.data(), 12, 12, 48);
    // Half-transparent red makes a double blend visible: a corner drawn by two segments would fall
    // from 127 to (127 * 127 + 127) / 255 = 63.
    context.setFrameColor(MakeCColor(255, 0, 0, 128));
    context.setOffset(CPoint(1, 2));
    // The last point repeats the first to close the outline. As each segment leaves out its end
    // point, each corner belongs only to the segment that starts there.
    const CPoint outline[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}};
    context.polyLine(outline, 5);
    Pixels expected;
    for (int i = 0; i <= 8; ++i)
        for (const auto& p : {std::make_pair(i, 0), std::make_pair(i, 8), std::make_pair(0, i),
                              std::make_pair(8, i)})
            expected.insert({p.first + 1, p.second + 2});
    EXPECT_EQ(changed(target, 12, 12), expected);
    for (const auto& [x, y] : expected) {
        const std::uint8_t* p = &target[static_cast<std::size_t>((y * 12 + x) * 4)];
        // Red at alpha 128 over white, once: (255 * 127 + 127) / 255 = 127 in blue and green.
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                  (std::vector<int>{127, 127, 255, 255}))
            << x << "," << y;
    }
    std::vector<std::uint8_t> clipped = surface(12, 12, 255, 255, 255, 255);
    CDrawContext clippedContext(clipped.data(), 12, 12, 48);
    clippedContext.setClipRect(CRect(0, 0, 5, 5));
    clippedContext.polyLine(outline, 5);
    for (const auto& [x, y] : changed(clipped, 12, 12)) {
        EXPECT_LT(x, 5);
        EXPECT_LT(y, 5);
    }
    // Inside the clip remain 5 pixels of row 0 and 5 of column 0, which share (0, 0), so 9 in all.
    EXPECT_EQ(changed(clipped, 12, 12).size(), 9u);
}

TEST(CDrawContext, RectanglesCoverLeftToRightMinusOne) {
    std::vector<std::uint8_t> target = surface(8, 8, 255, 255, 255, 255);
    CDrawContext context(target.data(), 8, 8, 32);
    context.setFillColor(MakeCColor(0, 0, 0, 255));
    // Right and bottom are exclusive: columns 1 to 3 and rows 2 to 3 are filled, 6 pixels in all.
    context.fillRect(CRect(1, 2, 4, 4));
    EXPECT_EQ(changed(target, 8, 8), (Pixels{{1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}));
    // The surface starts with alpha 7, and the fill must replace the colour bytes but leave that 7
    // in place. The colour is given as red, green, blue and lands as blue, green, red.
    std::vector<std::uint8_t> keepsAlpha = surface(2, 1, 1, 2, 3, 7);
    CDrawContext alphaContext(keepsAlpha.data(), 2, 1, 8);
    alphaContext.setFillColor(MakeCColor(10, 20, 30, 255));
    alphaContext.fillRect(CRect(0, 0, 2, 1));
    EXPECT_EQ(keepsAlpha, (std::vector<std::uint8_t>{30, 20, 10, 7, 30, 20, 10, 7}));

    std::vector<std::uint8_t> framed = surface(8, 8, 255, 255, 255, 255);
    CDrawContext frameContext(framed.data(), 8, 8, 32);
    frameContext.setFrameColor(MakeCColor(0, 0, 0, 64));
    // The corners have to be put in order first; the outline then covers 1 to 4 both ways, with 5
    // left out as the exclusive edge.
    frameContext.drawRect(CRect(5, 5, 1, 1)); // given the wrong way round
    Pixels outline;
    for (int i = 1; i <= 4; ++i) outline.insert({{i, 1}, {i, 4}, {1, i}, {4, i}});
    EXPECT_EQ(changed(framed, 8, 8), outline);
    for (const auto& [x, y] : outline) // each once: 255 * 191 / 255 = 191
        EXPECT_EQ(framed[static_cast<std::size_t>((y * 8 + x) * 4)], 191) << x << "," << y;
}

// The ink of the text: the smallest box holding every changed pixel.
CRect inkBox(const std::vector<std::uint8_t>& target, int w, int h) {
    // The box starts inside out, so the first changed pixel sets all four sides. If nothing
    // changed it stays that way, so callers have to draw something visible first.
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const auto& [x, y] : changed(target, w, h)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        // One is added because right and bottom are exclusive.
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
    }
    return box;
}

TEST(CDrawContext, TextIsCentredBetweenYMinusTwiceTheSizeAndYPlusTheSize) {
    const KitFont& font = KitFont::get();
    // With no ascent the cell height below would mean nothing, so the test stops here.
    ASSERT_GT(font.ascent(), 0) << "the kit font's atlas is missing";
    const int w = 80, h = 60;
    // The cell is measured once for all three sizes, because the size passed to setFont only moves
    // the text here and does not scale it.
    const int cell = font.ascent() + font.descent();
    CRect previous;
    for (const CCoord size : {11, 13, 15}) {
        std::vector<std::uint8_t> target = surface(w, h, 255, 255, 255, 255);
        CDrawContext context(target.data(), w, h, 4 * w);
        context.setFont(kNormalFontSmall, size);
        context.setFontColor(kBlackCColor);
        context.drawString("Hg", CPoint(5, 40));
        const CRect ink = inkBox(target, w, h);
        // The text cell (ascent above the baseline, descent below) lies in the middle of
        // (y - 2 * size, y + size), the odd pixel below.
        const int cellTop = 40 - 2 * size + (3 * size - cell) / 2;
        EXPECT_GE(ink.top, cellTop) << size;
        EXPECT_LE(ink.bottom, cellTop + cell) << size;
        EXPECT_LE(ink.bottom - ink.top, cell) << size;
        EXPECT_GE(ink.left, 5);
        EXPECT_LE(ink.right, 5 + context.getStringWidth("Hg") + 1);
        // Two pixels more of size move the box's centre, and so the text, up by one.
        if (size > 11) {
            // From size 11 to 13 the top of the band rises by 2 * 2 = 4 and half its height grows
            // by 3 * 2 / 2 = 3, which leaves one pixel upwards.
            EXPECT_EQ(ink.top, previous.top - 1) << size;
        }
        previous = ink;
    }
}

// Looks for an exact match in blue, green, red order and ignores alpha.
bool holdsPixel(const std::vector<std::uint8_t>& target, int b, int g, int r) {
    for (std::size_t i = 0; i < target.size(); i += 4)
        if (target[i] == b && target[i + 1] == g && target[i + 2] == r) return true;
    return false;
}

TEST(CDrawContext, FullCoverageTextTakesTheFontColourBlendedByItsAlpha) {
    // "W" has pixels of full coverage in the kit face.
    const int w = 40, h = 30;
    std::vector<std::uint8_t> opaque = surface(w, h, 255, 255, 255, 255);
    CDrawContext context(opaque.data(), w, h, 4 * w);
    context.setFontColor(MakeCColor(10, 20, 30, 255));
    context.drawString("W", CPoint(4, 25));
    EXPECT_TRUE(holdsPixel(opaque, 30, 20, 10));

    std::vector<std::uint8_t> translucent = surface(w, h, 255, 255, 255, 255);
    CDrawContext half(translucent.data(), w, h, 4 * w);
    half.setFontColor(MakeCColor(10, 20, 30, 128));
    half.drawString("W", CPoint(4, 25));
    // (c * 128 + 255 * 127 + 127) / 255 for c = 30, 20, 10.
    EXPECT_TRUE(holdsPixel(translucent, 142, 137, 132));
    // The unblended colour must not turn up anywhere, which would mean the alpha was ignored.
    EXPECT_FALSE(holdsPixel(translucent, 30, 20, 10));

    std::vector<std::uint8_t> invisible = surface(w, h, 255, 255, 255, 255);
    CDrawContext none(invisible.data(), w, h, 4 * w);
    none.setFontColor(MakeCColor(0, 0, 0, 0));
    none.drawString("W", CPoint(4, 25));
    EXPECT_TRUE(changed(invisible, w, h).empty()) << "alpha 0 draws nothing";
}

TEST(CDrawContext, TextIsClippedAtEveryEdgeAndUnknownBytesDrawNothing) {
    const int w = 20, h = 12;
    struct Place {
        CPoint where;
    };
    // The first four places hang over the left, right, top and bottom edge. The INT_MIN and
    // INT_MAX ones would overflow if a text width or glyph offset were added to them as plain
    // ints.
    const Place places[] = {{{-20, 10}},    {{15, 10}},     {{2, 0}},       {{2, 30}},
                            {{INT_MIN, 5}}, {{INT_MAX, 5}}, {{2, INT_MIN}}, {{2, INT_MAX}}};
    for (const Place& p : places) {
        // Exactly the target's bytes, so that a write outside shows under the address sanitizer.
        std::vector<std::uint8_t> target = surface(w, h, 255, 255, 255, 255);
        CDrawContext context(target.data(), w, h, 4 * w);
        context.setFontColor(kBlackCColor);
        context.drawString("WWWWWWWWgjpq", p.where);
        for (const auto& [x, y] : changed(target, w, h)) {
            EXPECT_GE(x, 0);
            EXPECT_LT(x, w);
        }
    }
    std::vector<std::uint8_t> target = surface(w, h, 255, 255, 255, 255);
    CDrawContext context(target.data(), w, h, 4 * w);
    // The clip is narrower than the text on both sides and leaves columns 3 to 7.
    context.setClipRect(CRect(3, 0, 8, 12));
    context.setFontColor(kBlackCColor);
    context.drawString("WWW", CPoint(0, 20));
    for (const auto& [x, y] : changed(target, w, h)) {
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 8);
    }
    // Where char is signed these bytes are negative, so a glyph lookup cannot use them directly as
    // an index. They have to count as width 0 and leave the target untouched.
    const char high[] = {static_cast<char>(0x80), static_cast<char>(0xE9), static_cast<char>(0xFF),
                         0};
    EXPECT_EQ(context.getStringWidth(high), 0);
    std::vector<std::uint8_t> untouched = surface(w, h, 255, 255, 255, 255);
    CDrawContext plain(untouched.data(), w, h, 4 * w);
    plain.drawString(high, CPoint(2, 20));
    EXPECT_TRUE(changed(untouched, w, h).empty());
    EXPECT_EQ(context.getStringWidth("ab"), KitFont::get().stringWidth("ab"));
}

TEST(CDrawContext, TextInARectangleIsAlignedAndClippedToIt) {
    const int w = 60, h = 20;
    const CRect box(10, 2, 50, 18);
    const int textWidth = KitFont::get().stringWidth("Hi");
    struct Case {
        CHoriTxtAlign align;
        int startX;
    };
    // The box is 40 wide from 10 to 50. Centred text gets half of what its width leaves over on
    // the left, and right-aligned text ends at the exclusive edge 50.
    const Case cases[] = {
        {kLeftText, 10}, {kCenterText, 10 + (40 - textWidth) / 2}, {kRightText, 50 - textWidth}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> target = surface(w, h, 255, 255, 255, 255);
        CDrawContext context(target.data(), w, h, 4 * w);
        context.setFontColor(kBlackCColor);
        // With the opaque flag off no background is filled, so inkBox measures the glyphs alone.
        context.drawString("Hi", box, false, c.align);
        const CRect ink = inkBox(target, w, h);
        // "H" has its stem in its first column and "i" its dot in its last.
        EXPECT_EQ(ink.left, c.startX + KitFont::get().glyph('H').left) << c.align;
        EXPECT_GE(ink.top, box.top);
        EXPECT_LE(ink.bottom, box.bottom);
    }
    std::vector<std::uint8_t> target = surface(w, h, 255, 255, 255, 255);
    CDrawContext context(target.data(), w, h, 4 * w);
    context.setFontColor(kBlackCColor);
    context.setFillColor(MakeCColor(0, 255, 0, 255));
    context.drawString("WWWWWWWWWW", CRect(20, 5, 30, 15), true, kLeftText);
    for (const auto& [x, y] : changed(target, w, h)) {
        EXPECT_GE(x, 20);
        EXPECT_LT(x, 30);
        EXPECT_GE(y, 5);
        EXPECT_LT(y, 15);
    }
    // The box is 10 by 10, and both the green fill and the black text differ from white, so all
    // 100 pixels count as changed.
    EXPECT_EQ(changed(target, w, h).size(), 100u) << "the opaque box is filled";
}

TEST(CDrawContext, ANullOrEmptyTargetDrawsNothing) {
    CDrawContext none(nullptr, 10, 10, 40);
    none.fillRect(CRect(0, 0, 10, 10));
    none.lineTo(CPoint(5, 5));
    none.drawString("x", CPoint(0, 10));
    // An empty clip rectangle gives every drawing call an area of nothing, so the null pointer is
    // never written through.
    EXPECT_TRUE(none.getClipRect().isEmpty());
    std::uint8_t pixel[4] = {1, 2, 3, 4};
    // One pixel needs 4 bytes but the stride claims 2, so the context has to treat this target as
    // unusable and leave its bytes alone.
    CDrawContext narrow(pixel, 1, 1, 2); // stride below 4 * width
    narrow.fillRect(CRect(0, 0, 1, 1));
    EXPECT_EQ(pixel[0], 1);
}

} // namespace
