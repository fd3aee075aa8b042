#include "platform/kit/KitFont.h"

#include "platform/kit/KitFontAtlas.h"
#include "platform/kit/PngCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Advances of the metric-compatible face at 11 px: the advance in font units (2048 an em)
// times 11 / 2048, rounded: digits 1139 -> 6.12, "-" 682 -> 3.66, "." and " " 569 -> 3.06,
// "A" and "B" 1366 -> 7.34, "H" 1479 -> 7.94, "k" and "z" 1024 -> 5.5, "l" 455 -> 2.44.
TEST(KitFont, EmbeddedAtlasLoadsWithTheFaceMetrics) {
    const KitFont& face = KitFont::get();
    EXPECT_EQ(&face, &KitFont::get());
    EXPECT_EQ(face.size(), 11);
    // Ascender 1854 and descender 434 units: 9.96 and 2.33 px, rounded up.
    EXPECT_EQ(face.ascent(), 10);
    EXPECT_EQ(face.descent(), 3);
    const KitGlyph& h = face.glyph('H');
    EXPECT_EQ(h.advance, 8);
    // The cap height, 1409 units (7.57 px), is hinted to 8 rows standing on the baseline.
    EXPECT_EQ(h.top, 8);
    EXPECT_EQ(h.height, 8);
    ASSERT_NE(h.coverage, nullptr);
    const KitGlyph& dot = face.glyph('.');
    EXPECT_EQ(dot.top, 1);
    EXPECT_EQ(dot.height, 1);
}

TEST(KitFont, DigitsShareOneAdvance) {
    const KitFont& face = KitFont::get();
    for (char c = '0'; c <= '9'; ++c) {
        EXPECT_EQ(face.glyph(static_cast<unsigned char>(c)).advance, 6) << c;
        EXPECT_GT(face.glyph(static_cast<unsigned char>(c)).width, 0) << c;
    }
}

TEST(KitFont, StringWidthSumsAdvances) {
    const KitFont& face = KitFont::get();
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {{"", 0},
                          {"0123456789", 60},
                          {"-36.00", 31},
                          {"1.5k", 21},
                          {"AB", 14},
                          {"Hz", 14},
                          {"l l", 7},
                          {"A\x80\xff"
                           "B",
                           14}};
    for (const Case& k : cases) EXPECT_EQ(face.stringWidth(k.text), k.width) << k.text;
    EXPECT_EQ(face.stringWidth(nullptr), 0);
}

TEST(KitFont, BytesWithoutAGlyphAreBlank) {
    const KitFont& face = KitFont::get();
    for (int c : {0, 9, 31, 127, 128, 160, 200, 255}) {
        const KitGlyph& g = face.glyph(static_cast<unsigned char>(c));
        EXPECT_EQ(g.advance, 0) << c;
        EXPECT_EQ(g.width, 0) << c;
        EXPECT_EQ(g.height, 0) << c;
        EXPECT_EQ(g.coverage, nullptr) << c;
    }
    // The space has an advance and nothing to draw.
    EXPECT_EQ(face.glyph(' ').advance, 3);
    EXPECT_EQ(face.glyph(' ').width * face.glyph(' ').height, 0);
}

TEST(KitFont, AStemIsTheSameOnEveryRow) {
    const KitGlyph& l = KitFont::get().glyph('l');
    ASSERT_GT(l.width, 0);
    ASSERT_EQ(l.height, 8);
    int ink = 0;
    for (int x = 0; x < l.width; ++x) {
        ink += l.coverage[x];
        for (int y = 1; y < l.height; ++y)
            EXPECT_EQ(l.coverage[y * l.width + x], l.coverage[x]) << x << ", " << y;
    }
    // About one pixel wide: between 0.8 and 1.2 pixels of coverage a row.
    EXPECT_GE(ink, 204);
    EXPECT_LE(ink, 306);
}

// An atlas made in the test: 96 cells of 8 pixels, 3 rows, grey values in every colour byte.
struct Atlas {
    static constexpr int kCell = 8, kCells = 96, kRows = 3;
    std::vector<std::uint8_t> bgra = std::vector<std::uint8_t>(kCell * kCells * kRows * 4, 0);
    Atlas() {
        const int header[8] = {'K', 'F', 1, 11, 9, 2, 32, 95};
        for (int i = 0; i < 8; ++i) set(i, 0, header[i]);
    }
    void set(int x, int y, int value) {
        std::uint8_t* p = &bgra[static_cast<std::size_t>((y * kCell * kCells + x) * 4)];
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(value);
        p[3] = 255;
    }
    // The metrics of character c: advance, left + 128, top + 128, width, height.
    void metrics(char c, std::initializer_list<int> bytes) {
        int i = 0;
        for (int b : bytes) set((c - 31) * kCell + i++, 0, b);
    }
    std::vector<std::uint8_t> png() const {
        std::vector<std::uint8_t> out;
        EXPECT_TRUE(
            PngCodec::encode(bgra.data(), kCell * kCells, kRows, kCell * kCells * 4, false, out));
        return out;
    }
};

TEST(KitFont, AtlasCellsGiveMetricsAndCoverage) {
    Atlas a;
    a.metrics('A', {5, 127, 130, 2, 2});
    const int x0 = ('A' - 31) * Atlas::kCell;
    a.set(x0 + 0, 1, 10);
    a.set(x0 + 1, 1, 20);
    a.set(x0 + 0, 2, 30);
    a.set(x0 + 1, 2, 40);
    a.set(x0 + 2, 1, 99); // outside the 2 x 2 box: not part of the glyph
    a.metrics('~', {7, 128, 128, 8, 2});
    const std::vector<std::uint8_t> png = a.png();
    const KitFontAtlas face(png.data(), png.size());
    ASSERT_TRUE(face.isLoaded());
    EXPECT_EQ(face.size(), 11);
    EXPECT_EQ(face.ascent(), 9);
    EXPECT_EQ(face.descent(), 2);
    const KitGlyph& g = face.glyph('A');
    EXPECT_EQ(g.advance, 5);
    EXPECT_EQ(g.left, -1);
    EXPECT_EQ(g.top, 2);
    ASSERT_EQ(g.width, 2);
    ASSERT_EQ(g.height, 2);
    EXPECT_EQ(std::vector<int>(g.coverage, g.coverage + 4), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(face.glyph('~').advance, 7);
    EXPECT_EQ(face.glyph('~').width, 8);
    EXPECT_EQ(face.glyph('B').advance, 0);
    EXPECT_EQ(face.stringWidth("A~A"), 17);
}

TEST(KitFont, AMalformedAtlasGivesAnEmptyFace) {
    struct Case {
        const char* what;
        int x, y, value; // one byte changed in an otherwise good atlas
    };
    const Case cases[] = {
        {"wrong magic", 0, 0, 'X'},
        {"unknown format", 2, 0, 2},
        {"count not matching the width", 7, 0, 94},
        {"characters past 255", 6, 0, 200},
        {"box wider than its cell", ('A' - 31) * Atlas::kCell + 3, 0, 9},
        {"box taller than the rows", ('A' - 31) * Atlas::kCell + 4, 0, 3},
    };
    for (const Case& k : cases) {
        Atlas a;
        a.metrics('A', {5, 128, 130, 2, 2});
        a.set(k.x, k.y, k.value);
        const std::vector<std::uint8_t> png = a.png();
        const KitFontAtlas face(png.data(), png.size());
        EXPECT_FALSE(face.isLoaded()) << k.what;
        EXPECT_EQ(face.glyph('A').advance, 0) << k.what;
        EXPECT_EQ(face.glyph('A').coverage, nullptr) << k.what;
        EXPECT_EQ(face.ascent(), 0) << k.what;
        EXPECT_EQ(face.size(), KitFontAtlas::kNominalSizePx) << k.what;
        EXPECT_EQ(face.stringWidth("AAA"), 0) << k.what;
    }
    // Bytes that are no PNG, or only the start of one.
    Atlas a;
    const std::vector<std::uint8_t> png = a.png();
    const std::uint8_t noise[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(KitFontAtlas(nullptr, 0).isLoaded());
    EXPECT_FALSE(KitFontAtlas(noise, sizeof noise).isLoaded());
    EXPECT_FALSE(KitFontAtlas(png.data(), png.size() / 2).isLoaded());
    EXPECT_TRUE(KitFontAtlas(png.data(), png.size()).isLoaded());
}

} // namespace
