/*
 * Draws highlight outlines into a small white picture in memory and compares every pixel with a
 * prediction made from plain geometry. Target owns the bytes and a context that paints straight
 * into them, and onOutline says which pixels a one-pixel rectangle should cover. The table test
 * runs the combinations of the two highlights with and without a context offset. The later tests
 * cover translucent colours and the state kept by the control.
 */
#include "gui/CHighlightControl.h"

#include "platform/kit/CDrawContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSize = 14;

// A white 14 × 14 target, bytes blue, green, red, alpha.
struct Target {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kSize * kSize * 4, 255);
    // The context is built on bytes.data(), so bytes has to stay declared before it.
    CDrawContext context{bytes.data(), kSize, kSize, kSize * 4};
    // Red, green and blue of (x, y) as one 0xRRGGBB number.
    unsigned rgb(int x, int y) const {
        // Four bytes per pixel, row by row: (3, 2) starts at byte (2 × 14 + 3) × 4 = 124.
        const std::uint8_t* p = &bytes[static_cast<std::size_t>((y * kSize + x) * 4)];
        return static_cast<unsigned>(p[2]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[0];
    }
};

// True when (x, y) lies on the 1-pixel outline of columns l … r and rows t … b.
bool onOutline(int x, int y, int l, int t, int r, int b) {
    const bool inX = x >= l && x <= r, inY = y >= t && y <= b;
    return (inY && (x == l || x == r)) || (inX && (y == t || y == b));
}

struct OutlineCase {
    const char* name;
    bool first;
    bool second;
    CPoint offset;
};

} // namespace

TEST(CHighlightControl, OutlinesATenByTenControlAsTheWindowsLinesDid) {
    constexpr unsigned kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;
    const OutlineCase cases[] = {
        {"none", false, false, {0, 0}},
        {"first", true, false, {0, 0}},
        {"second", false, true, {0, 0}},
        {"both: second over first", true, true, {0, 0}},
        {"first, moved by the offset", true, false, {3, 2}},
        {"both, moved by the offset", true, true, {2, 3}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Target target;
        target.context.setOffset(c.offset);
        target.context.setFrameColor(kBlackCColor);
        CHighlightControl control;
        control.setHighlight(c.first ? 1 : 0, MakeCColor(255, 0, 0));
        control.setSecondHighlight(c.second ? 1 : 0, MakeCColor(0, 0, 255));
        control.drawHighlight(&target.context, CRect(0, 0, 10, 10));
        // The black set before the call must be back, so drawing in red or blue may not leave its
        // colour in the context.
        EXPECT_EQ(target.context.getFrameColor(), kBlackCColor);
        const int ox = c.offset.x, oy = c.offset.y;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                unsigned expected = kWhite;
                // A rectangle from 0 to 10 is outlined on columns and rows 0 to 8, so column 9 and
                // row 9 stay white. With offset (3, 2) the outline runs from (3, 2) to (11, 10).
                if (c.first && onOutline(x, y, ox, oy, ox + 8, oy + 8)) expected = kRed;
                if (c.second && (onOutline(x, y, ox, oy, ox + 8, oy + 8) ||
                                 onOutline(x, y, ox + 1, oy + 1, ox + 7, oy + 7)))
                    expected = kBlue;
                ASSERT_EQ(target.rgb(x, y), expected) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(CHighlightControl, EveryOutlinePixelIsDrawnOnceSoATranslucentColourIsEven) {
    Target target;
    CHighlightControl control;
    // A corner painted by both its row and its column would be blended twice and come out as (127
    // × 127 + 127) / 255 = 63 instead of 127.
    control.setHighlight(1, MakeCColor(0, 0, 0, 128));
    control.drawHighlight(&target.context, CRect(0, 0, 10, 10));
    // Black at alpha 128 over white, once: (0 × 128 + 255 × 127 + 127) / 255 = 127.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            ASSERT_EQ(target.rgb(x, y), onOutline(x, y, 0, 0, 8, 8) ? 0x7F7F7Fu : 0xFFFFFFu)
                << "at (" << x << ", " << y << ")";
}

TEST(CHighlightControl, StartsWithBothHighlightsOffAndKeepsWhatItIsGiven) {
    CHighlightControl control;
    EXPECT_FALSE(control.isHighlighted());
    EXPECT_FALSE(control.isSecondHighlighted());
    control.setSecondHighlight(1, MakeCColor(1, 2, 3, 4));
    EXPECT_TRUE(control.isSecondHighlighted());
    EXPECT_EQ(control.getSecondHighlightColour(), MakeCColor(1, 2, 3, 4));
    EXPECT_FALSE(control.isHighlighted());
    control.drawHighlight(nullptr, CRect(0, 0, 10, 10)); // no context: nothing to draw on
}
