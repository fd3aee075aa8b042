#include "gui/BitmapFont.h"

#include "gui/CDIB.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A glyph strip made in the test: `glyphs` cells of `cell` pixels, `height` rows, all dark.
struct Strip {
    int width, height;
    std::vector<std::uint8_t> pixels;
    Strip(int glyphs, int cell, int stripHeight)
        : width(glyphs * cell), height(stripHeight),
          pixels(static_cast<std::size_t>(width) * height * 4, 0) {}
    int stride() const { return 4 * width; }
    // Coverage bytes blue, green, red of one strip pixel (alpha stays 0, as in a strip).
    void ink(int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        std::uint8_t* p = &pixels[static_cast<std::size_t>(y) * stride() + 4 * x];
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
    // Full coverage over columns [x0, x1) of a glyph, every glyph row.
    void bar(int glyph, int cell, int x0, int x1, int rows) {
        for (int y = 0; y < rows; ++y)
            for (int x = x0; x < x1; ++x) ink(glyph * cell + x, y, 255, 255, 255);
    }
    BitmapFont font() const { return BitmapFont(pixels.data(), width, height, stride()); }
};

// The shipped geometry, 68 cells of 7 x 9, with glyph i's ink in columns 0 .. (i % 7).
Strip shippedLayout() {
    Strip s(68, 7, 9);
    for (int g = 0; g < 68; ++g) s.bar(g, 7, 0, g % 7 + 1, 9);
    return s;
}

// A destination of width x height pixels inside a larger buffer: `kGuard` pixels of a marker
// on every side (the rows are wider than the destination), so a write past any edge shows.
struct Canvas {
    static constexpr int kGuard = 12;
    static constexpr std::uint8_t kMarker = 0xA5;
    int width, height;
    std::vector<std::uint8_t> buffer;
    Canvas(int w, int h, std::array<std::uint8_t, 4> bgra = {0, 0, 0, 0x77})
        : width(w), height(h),
          buffer(static_cast<std::size_t>(w + 2 * kGuard) * (h + 2 * kGuard) * 4, kMarker) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) at(x, y)[c] = bgra[static_cast<std::size_t>(c)];
    }
    int stride() const { return 4 * (width + 2 * kGuard); }
    std::uint8_t* origin() {
        return &buffer[static_cast<std::size_t>(kGuard) * stride() + 4 * kGuard];
    }
    std::uint8_t* at(int x, int y) { return origin() + y * stride() + 4 * x; }
    bool guardIntact() {
        for (int y = -kGuard; y < height + kGuard; ++y)
            for (int x = -kGuard; x < width + kGuard; ++x) {
                if (x >= 0 && x < width && y >= 0 && y < height) continue;
                const std::uint8_t* p = at(x, y);
                for (int c = 0; c < 4; ++c)
                    if (p[c] != kMarker) return false;
            }
        return true;
    }
    // The destination as rows of '#' (blue, green and red 255), '.' (all 0) or '?' (other).
    std::vector<std::string> picture() {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = at(x, y);
                row += p[0] == 255 && p[1] == 255 && p[2] == 255 ? '#'
                       : p[0] == 0 && p[1] == 0 && p[2] == 0     ? '.'
                                                                 : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    void drawString(const BitmapFont& f, int x, int y, const char* text, std::uint32_t rgb) {
        f.drawString(origin(), stride(), width, height, x, y, text, rgb);
    }
    int drawChar(const BitmapFont& f, int x, int y, char c, std::uint32_t native) {
        return f.drawChar(origin(), stride(), width, height, x, y, c, native);
    }
};

constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST(BitmapFont, ShippedStripMapsSixtyEightGlyphsAndLeavesTheColonOut) {
    const Strip s = shippedLayout();
    const BitmapFont f = s.font();
    EXPECT_EQ(f.getCellWidth(), 7);
    EXPECT_EQ(f.getSpacing(), 1);
    EXPECT_EQ(f.getGlyphRows(), 9);
    EXPECT_EQ(f.getGlyphCount(), 68);
    EXPECT_EQ(f.glyphIndex('0'), 0);
    EXPECT_EQ(f.glyphIndex('A'), 10);
    EXPECT_EQ(f.glyphIndex('z'), 61);
    EXPECT_EQ(f.glyphIndex('#'), 67);
    EXPECT_EQ(f.glyphIndex(':'), BitmapFont::kNotMapped);
    EXPECT_EQ(f.glyphIndex(' '), 0);
    EXPECT_EQ(f.getStringWidth(":"), 0);
    Canvas c(12, 10);
    EXPECT_EQ(c.drawChar(f, 0, 0, ':', kWhite), 0);
    for (const std::string& row : c.picture()) EXPECT_EQ(row, std::string(12, '.'));
}

TEST(BitmapFont, StripHeightChoosesTheCellAndLowerStripsMapNothing) {
    struct Case {
        int height, cell, spacing, rows, spaceAdvance, glyphs;
    };
    // A strip needs its glyph rows: 8 rows cannot hold the 7-pixel cell's 9 rows.
    const Case cases[] = {{9, 7, 1, 9, 4, 9},  {10, 7, 1, 9, 4, 9}, {11, 9, 2, 11, 5, 7},
                          {12, 7, 1, 9, 4, 9}, {8, 7, 1, 9, 0, 0},  {1, 7, 1, 9, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.height);
        Strip s(1, 63, k.height); // 63 pixels: nine 7-pixel cells or seven 9-pixel ones
        s.bar(0, 63, 0, 63, k.height);
        const BitmapFont f = s.font();
        EXPECT_EQ(f.getCellWidth(), k.cell);
        EXPECT_EQ(f.getSpacing(), k.spacing);
        EXPECT_EQ(f.getGlyphRows(), k.rows);
        EXPECT_EQ(f.getGlyphCount(), k.glyphs);
        Canvas c(20, 12);
        EXPECT_EQ(c.drawChar(f, 0, 0, ' ', kWhite), k.spaceAdvance);
        EXPECT_EQ(c.drawChar(f, 0, 0, '0', kWhite), k.glyphs ? k.cell + k.spacing : 0);
        // A mapped glyph box is cell wide and glyph rows high, whatever else the strip holds.
        const std::vector<std::string> picture = c.picture();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                EXPECT_EQ(picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                          k.glyphs && x < k.cell && y < k.rows ? '#' : '.')
                    << x << ", " << y;
        // Spaces are counted even by a font that maps nothing.
        EXPECT_EQ(f.getStringWidth(" "), 3 + k.spacing);
        EXPECT_TRUE(c.guardIntact());
    }
}

TEST(BitmapFont, WidthsTrimEmptyColumnsOnTheRightByTheBlueByteOnly) {
    Strip s(6, 7, 10);
    s.bar(0, 7, 0, 3, 9);             // glyph 0: columns 0..2
    s.ink(1 * 7 + 5, 4, 0, 255, 255); // glyph 1: ink without blue in column 5 only
    s.ink(2 * 7 + 6, 8, 1, 0, 0);     // glyph 2: one faint blue pixel in the last column, row 8
    s.ink(3 * 7 + 4, 9, 255, 0, 0);   // glyph 3: ink in row 9, below the glyph rows
    s.ink(4 * 7 + 0, 0, 9, 0, 0);     // glyph 4: ink in column 0 only
    s.bar(5, 7, 2, 3, 9);             // glyph 5: a gap on the left is kept
    const BitmapFont f = s.font();
    const int expected[] = {3, 1, 7, 1, 1, 3};
    for (int g = 0; g < 6; ++g) EXPECT_EQ(f.glyphWidth(g), expected[g]) << "glyph " << g;
    // A glyph whose columns are all dark is 1 wide and advances 2.
    Canvas c(10, 10);
    EXPECT_EQ(c.drawChar(f, 0, 0, '1', kWhite), 2);
    EXPECT_EQ(f.getStringWidth("1"), 2);
}

TEST(BitmapFont, StringWidthAddsEachGlyphSpacingAndTheSpace) {
    const Strip s = shippedLayout();
    const BitmapFont f = s.font();
    // "1" is glyph 1 (2 wide), "2" glyph 2 (3 wide): (2 + 1) + 4 + (3 + 1).
    EXPECT_EQ(f.getStringWidth("1 2"), 11);
    // ".%-,+#" are glyphs 62..67: widths 7, 1, 2, 3, 4, 5, each plus 1.
    EXPECT_EQ(f.getStringWidth(".%-,+#"), 28);
    EXPECT_EQ(f.getStringWidth(""), 0);
    EXPECT_EQ(f.getStringWidth(nullptr), 0);
    BitmapFont mono = s.font();
    mono.monospace = true;
    EXPECT_EQ(mono.getStringWidth("1 2"), 8 + 4 + 8);
    BitmapFont narrow = s.font();
    narrow.setSpaceAdvance(0);
    EXPECT_EQ(narrow.getStringWidth("1 2"), 3 + 1 + 4);
}

TEST(BitmapFont, CharactersOutsideTheSetAndHighBytesAreSkippedWithoutAdvancing) {
    const Strip s = shippedLayout();
    const BitmapFont f = s.font();
    Canvas expected(40, 9), actual(40, 9);
    expected.drawString(f, 0, 0, "12", kWhite);
    std::string text = "1!";
    for (int b = 128; b < 256; ++b) text += static_cast<char>(b);
    text += "\x7f\x01~2";
    actual.drawString(f, 0, 0, text.c_str(), kWhite);
    EXPECT_EQ(actual.picture(), expected.picture());
    EXPECT_EQ(f.getStringWidth(text.c_str()), f.getStringWidth("12"));
    for (int b = 128; b < 256; ++b) {
        EXPECT_EQ(f.glyphIndex(static_cast<char>(b)), BitmapFont::kNotMapped) << b;
        EXPECT_EQ(actual.drawChar(f, 0, 0, static_cast<char>(b), kWhite), 0) << b;
    }
    EXPECT_EQ(actual.picture(), expected.picture());
}

TEST(BitmapFont, DrawsAGlyphBoxAndAdvancesByWidthPlusSpacing) {
    Strip s(2, 7, 9);
    s.ink(0, 0, 255, 255, 255);
    s.ink(1, 8, 255, 255, 255);
    s.ink(7 + 2, 4, 255, 255, 255);
    const BitmapFont f = s.font();
    Canvas c(9, 11);
    c.drawString(f, 1, 1, "01", kWhite);
    const std::vector<std::string> expected = {".........", ".#.......", ".........", ".........",
                                               ".........", "......#..", ".........", ".........",
                                               ".........", "..#......", "........."};
    EXPECT_EQ(c.picture(), expected);
    EXPECT_TRUE(c.guardIntact());
}

TEST(BitmapFont, BlendsEachChannelByItsOwnCoverageAndKeepsAlpha) {
    struct Case {
        std::array<std::uint8_t, 3> old;      // blue, green, red
        std::array<std::uint8_t, 3> coverage; // blue, green, red
        std::uint32_t native;                 // 0x00RRGGBB
        std::array<std::uint8_t, 3> expected;
    };
    // new = old + (colour - old) * coverage / 255 in float, truncated:
    //   200 + (0 - 200) * 128 / 255 = 99.61; 100 + 155 * 64 / 255 = 138.90; 50 - 40 = 10.
    //   0 + 255 * 1 / 255 = 1; 255 - 255 * 254 / 255 = 1; 7 + 0 = 7.
    const Case cases[] = {
        {{200, 100, 50}, {128, 64, 255}, 0x0AFF00, {99, 138, 10}},
        {{0, 255, 7}, {1, 254, 0}, 0x0000FF, {1, 1, 7}},
        // Over a pixel that already has the text colour nothing changes, whatever the coverage.
        {{12, 34, 56}, {255, 77, 1}, 0x38220C, {12, 34, 56}},
        {{0, 0, 0}, {255, 255, 255}, 0xFF0000, {0, 0, 255}},
    };
    for (const Case& k : cases) {
        Strip s(1, 7, 9);
        s.ink(0, 0, k.coverage[0], k.coverage[1], k.coverage[2]);
        const BitmapFont f = s.font();
        Canvas c(1, 1, {k.old[0], k.old[1], k.old[2], 0x42});
        EXPECT_EQ(c.drawChar(f, 0, 0, '0', k.native), 2);
        const std::uint8_t* p = c.at(0, 0);
        EXPECT_EQ(p[0], k.expected[0]);
        EXPECT_EQ(p[1], k.expected[1]);
        EXPECT_EQ(p[2], k.expected[2]);
        EXPECT_EQ(p[3], 0x42); // alpha is never written
        EXPECT_TRUE(c.guardIntact());
    }
}

TEST(BitmapFont, StringTakesAnRgbWordAndCharacterANativeWord) {
    Strip s(1, 7, 9);
    s.ink(0, 0, 255, 255, 255);
    const BitmapFont f = s.font();
    Canvas byString(1, 1), byChar(1, 1);
    byString.drawString(f, 0, 0, "0", 0x0000FF);
    byChar.drawChar(f, 0, 0, '0', 0xFF0000);
    for (Canvas* c : {&byString, &byChar}) {
        EXPECT_EQ(c->at(0, 0)[0], 0);   // blue
        EXPECT_EQ(c->at(0, 0)[1], 0);   // green
        EXPECT_EQ(c->at(0, 0)[2], 255); // red
    }
}

TEST(BitmapFont, MonospaceCentresEachGlyphInItsCell) {
    const Strip s = shippedLayout(); // "2" is glyph 2: 3 columns of ink
    BitmapFont f = s.font();
    f.monospace = true;
    Canvas c(10, 9);
    EXPECT_EQ(c.drawChar(f, 0, 0, '2', kWhite), 8);
    // Moved right by (7 - 3) / 2 = 2.
    EXPECT_EQ(c.picture()[0], "..###.....");
    EXPECT_EQ(c.picture()[8], "..###.....");
    EXPECT_TRUE(c.guardIntact());
}

// Text that stands partly or wholly outside is clipped pixel by pixel; nothing outside the
// destination is read or written. Glyph "6" of the shipped layout is 7 columns of full ink.
TEST(BitmapFont, ClipsTextAtEveryEdge) {
    const Strip s = shippedLayout();
    const BitmapFont f = s.font();
    struct Case {
        int x, y;
        const char* text;
        int firstRow, endRow, firstColumn, endColumn; // the inked part of a 10 x 6 destination
    };
    const Case cases[] = {
        {-20, 0, "666", 0, 6, 0, 3}, // advances 8: boxes at -20, -12 and -4 (3 columns inside)
        {-20, 0, "66", 0, 0, 0, 0},
        {-3, 0, "6", 0, 6, 0, 4},
        {7, 0, "6", 0, 6, 7, 10}, // past the right edge
        {10, 0, "6", 0, 0, 0, 0},
        {0, -3, "6", 0, 6, 0, 7}, // rows 3..8 of the glyph on rows 0..5
        {0, -8, "6", 0, 1, 0, 7}, // only the last glyph row, on row 0
        {0, -9, "6", 0, 0, 0, 0},
        {2, 4, "6", 4, 6, 2, 9}, // past the bottom edge
        {INT_MIN, 0, "66", 0, 0, 0, 0},
        {INT_MAX, INT_MAX, "66", 0, 0, 0, 0},
        {0, INT_MIN, "6", 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + ", " + std::to_string(k.y) + " " + k.text);
        Canvas c(10, 6);
        c.drawString(f, k.x, k.y, k.text, kWhite);
        EXPECT_TRUE(c.guardIntact());
        const std::vector<std::string> picture = c.picture();
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inked =
                    k.firstColumn <= x && x < k.endColumn && k.firstRow <= y && y < k.endRow;
                EXPECT_EQ(picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                          inked ? '#' : '.')
                    << "at " << x << ", " << y;
            }
    }
    // drawChar still reports the advance of a glyph it could not draw.
    Canvas c(10, 6);
    EXPECT_EQ(c.drawChar(f, -100, 0, '6', kWhite), 8);
    EXPECT_EQ(c.drawChar(f, 0, 1000, '6', kWhite), 8);
    EXPECT_EQ(f.drawChar(nullptr, 0, 0, 0, 0, 0, '6', kWhite), 8);
}

TEST(BitmapFont, DrawsIntoASurfaceAndReadsAStripSurface) {
    CDIB strip(14, 9);
    ASSERT_NE(strip.pixels, nullptr);
    for (int y = 0; y < 9; ++y) {
        std::uint8_t* p = strip.pixels + y * strip.stride + 4 * (7 + 1);
        p[0] = p[1] = p[2] = 255; // glyph 1 ("1"): column 1 only, 2 wide
    }
    const BitmapFont f(&strip);
    EXPECT_EQ(f.getStrip(), &strip);
    EXPECT_EQ(f.getGlyphCount(), 2);
    CDIB dest(4, 3);
    ASSERT_NE(dest.pixels, nullptr);
    EXPECT_EQ(f.drawChar(dest, 1, -6, '1', kWhite), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.pixels[y * dest.stride + 4 * x], x == 2 ? 255 : 0) << x << ", " << y;
    f.drawString(dest, 0, 0, "1", 0x0000FF);
    EXPECT_EQ(dest.pixels[4 * 1 + 2], 255);
    EXPECT_EQ(dest.pixels[4 * 1 + 0], 0);
}

TEST(BitmapFont, WithoutAStripNothingIsMappedButSpacesCount) {
    CDIB empty(0, 9);
    for (const BitmapFont& f : {BitmapFont(nullptr), BitmapFont(&empty)}) {
        EXPECT_EQ(f.getGlyphCount(), 0);
        Canvas c(10, 10);
        EXPECT_EQ(c.drawChar(f, 0, 0, '0', kWhite), 0);
        EXPECT_EQ(c.drawChar(f, 0, 0, ' ', kWhite), 0);
        EXPECT_EQ(f.getStringWidth("0 0"), 4);
        for (const std::string& row : c.picture()) EXPECT_EQ(row, std::string(10, '.'));
    }
}

} // namespace
