#pragma once

#include <cstdint>

class CDIB;

// Text for the software-drawn widgets (value fields, meter scales, graph labels), drawn from a
// glyph strip into 32-bit pixels without the kit's text drawing. The strip is one row of equal
// cells, light ink on black: a pixel's blue, green and red bytes are the text colour's coverage
// in that channel. Cells are 7 pixels with 1 pixel of spacing; a strip exactly 11 rows high has
// 9-pixel cells and 2 of spacing. A glyph is cell + 2 rows high and as wide as its ink (empty
// columns trimmed on the right, at least 1).
//
// Every drawing call takes the destination's size and clips each pixel to it, so text may stand
// partly or wholly outside. A strip lower than its glyph rows, or without pixels, maps nothing.
//
// Threads: the UI thread only.
class BitmapFont {
public:
    // The character set in glyph order; glyph i shows character i. Only the first glyph-count
    // characters are mapped.
    static constexpr char kCharacterSet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.%-,+#:";
    static constexpr int kCharacterSetSize = sizeof(kCharacterSet) - 1; // 69
    static constexpr std::uint8_t kNotMapped = 255;
    static constexpr int kSpaceAdvance = 3;

    // The strip is not owned: it must outlive the font (the bitmap cache keeps it).
    explicit BitmapFont(CDIB* strip);
    // A strip given by its pixels (rows top-down, `stride` bytes apart, 4 bytes a pixel).
    BitmapFont(const std::uint8_t* stripPixels, int stripWidth, int stripHeight, int stripStride);

    // Fills the glyph widths from the strip's blue bytes.
    void measureGlyphs();

    // Draws one character with its glyph box's top-left corner at (x, y) into the destination
    // (`destStride` bytes a row, destWidth x destHeight pixels); colour is a native word
    // 0x00RRGGBB. Returns the advance: 0 for an unmapped character, whether or not anything of
    // it lies inside the destination.
    int drawChar(std::uint8_t* dest, int destStride, int destWidth, int destHeight, int x, int y,
                 char character, std::uint32_t colour) const;
    // Draws a zero-terminated string from (x, y); colour is an RGB word 0x00BBGGRR.
    void drawString(std::uint8_t* dest, int destStride, int destWidth, int destHeight, int x, int y,
                    const char* text, std::uint32_t colour) const;
    // The same into a surface, with its size.
    int drawChar(CDIB& dest, int x, int y, char character, std::uint32_t colour) const;
    void drawString(CDIB& dest, int x, int y, const char* text, std::uint32_t colour) const;

    // The width drawString advances over the text. Spaces count even in a font that maps nothing.
    int getStringWidth(const char* text) const;

    // The strip surface given at construction (null for one given by its pixels).
    CDIB* getStrip() const { return glyphSurface; }
    int getCellWidth() const { return cellWidth; }
    int getGlyphRows() const { return glyphRows; }
    int getGlyphCount() const { return glyphCount; }
    int getSpacing() const { return spacing; }
    int getSpaceAdvance() const { return spaceAdvance; }
    // The value fields narrow the space to nothing but the spacing.
    void setSpaceAdvance(int advance) { spaceAdvance = advance; }
    // The glyph index of a character, kNotMapped when it has none.
    std::uint8_t glyphIndex(char character) const {
        return characterMap[static_cast<std::uint8_t>(character)];
    }
    // The ink width of a glyph; 0 for an index past the strip.
    int glyphWidth(int glyph) const;

private:
    void setUp(const std::uint8_t* stripPixels, int stripWidth, int stripHeight, int stripStride);
    // The glyph a character draws: its index, or -1 when it has none.
    int mappedGlyph(char character) const;

    CDIB* glyphSurface = nullptr;
    std::uint8_t glyphWidths[256] = {};
    std::uint8_t characterMap[256] = {};
    int spacing = 1;
    int spaceAdvance = kSpaceAdvance;

public:
    // Every character advances by cell + spacing and is centred in its cell. Off unless the
    // owner sets it.
    bool monospace = false;

private:
    int stripStride = 0;
    int cellWidth = 7;
    int glyphRows = 9;
    int glyphCount = 0;
    const std::uint8_t* stripPixels = nullptr;
};
