#include "gui/BitmapFont.h"

#include "gui/CDIB.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The editor's glyph strip, resource 101 (tools/fontgen.cpp), through the kit's own PNG loading.
TEST(BitmapFontStrip, ShippedStripHasSixtyEightNarrowGlyphs) {
    CDIB strip(101);
    ASSERT_NE(strip.pixels, nullptr);
    EXPECT_EQ(strip.getWidth(), 476);
    EXPECT_EQ(strip.getHeight(), 9);
    const BitmapFont f(&strip);
    EXPECT_EQ(f.getGlyphCount(), 68);
    EXPECT_EQ(f.glyphIndex('#'), 67);
    EXPECT_EQ(f.glyphIndex(':'), BitmapFont::kNotMapped);
    for (char c = '0'; c <= '9'; ++c) EXPECT_LE(f.glyphWidth(f.glyphIndex(c)), 5) << c;
    for (int g = 0; g < 68; ++g) EXPECT_GE(f.glyphWidth(g), 1) << g;
    // A value field 30 pixels wide holds the widest gain text.
    EXPECT_LE(f.getStringWidth("-36.00"), 30);
    EXPECT_EQ(f.getStringWidth("-36.00"), f.glyphWidth(64) + 1 + f.glyphWidth(3) + 1 +
                                              f.glyphWidth(6) + 1 + f.glyphWidth(62) + 1 +
                                              2 * (f.glyphWidth(0) + 1));
}

// Readouts as the widgets draw them: white, the analyser scale's blue and a warm colour on a
// dark ground, the last line running off the right edge.
TEST(BitmapFontStrip, ReadoutsOnADarkSurfaceMatchTheGolden) {
    CDIB strip(101);
    ASSERT_NE(strip.pixels, nullptr);
    const BitmapFont f(&strip);
    CDIB surface(48, 46);
    ASSERT_NE(surface.pixels, nullptr);
    for (int i = 0; i < 48 * 46; ++i) {
        std::uint8_t* p = surface.pixels + 4 * i;
        p[0] = 30; // blue
        p[1] = 24; // green
        p[2] = 20; // red
        p[3] = 255;
    }
    f.drawString(surface, 2, 2, "-36.00", 0xFFFFFF);
    f.drawString(surface, 2, 13, "1.5k", 0xA68557);
    f.drawString(surface, 2, 24, "+12.0dB", 0x40C0FF);
    f.drawString(surface, 30, 35, "+12.0dB", 0xFFFFFF);
    EXPECT_TRUE(matchesGolden("BitmapFontStrip101", surface.pixels, 48, 46, surface.stride));
}

} // namespace
