/*
 * Turns a one-row glyph strip into a character map and a table of ink widths, then blends coloured
 * text into 32-bit pixels through that strip. Both constructors go through setUp, which checks the
 * strip, fills the map and ends with measureGlyphs. String drawing converts the colour once and
 * steps x by what drawChar returns, while getStringWidth adds up advances without touching pixels.
 * A refused strip leaves the glyph count at 0, so no character finds a glyph.
 */
#include "gui/BitmapFont.h"

#include "gui/CDIB.h"

#include <algorithm>
#include <iterator>

namespace {

// A strip this high holds the large font.
constexpr int kLargeStripHeight = 11;

// new = old + (colour - old) * coverage / 255, in float and truncated. The sum lies between old
// and colour, so it always fits a byte.
std::uint8_t blendChannel(int old, int colour, int coverage) {
    // With old 200, colour 100 and coverage 128 the sum is 200 - 50.2 = 149.8, stored as 149.
    return static_cast<std::uint8_t>(static_cast<float>(old) + static_cast<float>(colour - old) *
                                                                   static_cast<float>(coverage) /
                                                                   255.0f);
}

std::uint32_t rgbToNative(std::uint32_t rgb) {
    // Swaps the red and blue bytes and drops the top one: 0x211A5D becomes 0x5D1A21.
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

} // namespace

BitmapFont::BitmapFont(CDIB* strip) : glyphSurface(strip) {
    if (strip)
        setUp(strip->pixels, static_cast<int>(strip->getWidth()),
              static_cast<int>(strip->getHeight()), strip->stride);
    else
        setUp(nullptr, 0, 0, 0);
}

BitmapFont::BitmapFont(const std::uint8_t* pixels, int width, int height, int stride) {
    setUp(pixels, width, height, stride);
}

void BitmapFont::setUp(const std::uint8_t* pixels, int width, int height, int stride) {
    const bool large = height == kLargeStripHeight;
    cellWidth = large ? 9 : 7;
    spacing = large ? 2 : 1;
    glyphRows = cellWidth + 2;
    monospace = false;
    // Cleared before the strip is checked, so a refused strip leaves no character mapped.
    std::fill(std::begin(characterMap), std::end(characterMap), kNotMapped);
    // Nothing is read from a strip that cannot hold a whole row of glyph boxes.
    if (!pixels || width <= 0 || height < glyphRows || stride < 4LL * width) return;
    stripStride = stride;
    stripPixels = pixels;
    // A partial cell at the right end is dropped: 75 pixels of 7-pixel cells give 10 glyphs, which
    // map the digits only.
    glyphCount = width / cellWidth;
    const int mapped = std::min(glyphCount, kCharacterSetSize);
    for (int i = 0; i < mapped; ++i)
        characterMap[static_cast<std::uint8_t>(kCharacterSet[i])] = static_cast<std::uint8_t>(i);
    // Index 0 only lets a space pass the glyph lookup; drawChar returns its advance before that
    // glyph would be drawn.
    characterMap[static_cast<std::uint8_t>(' ')] = 0;
    spaceAdvance = kSpaceAdvance;
    // Must come last, since it reads the strip pointer, stride, cell size and glyph count set
    // above.
    measureGlyphs();
}

void BitmapFont::measureGlyphs() {
    // Only glyphs a character can map to have a width; a wider strip's extra cells are unused.
    const int measured = std::min(glyphCount, 256);
    for (int glyph = 0; glyph < measured; ++glyph) {
        int width = cellWidth;
        // Walks left from the cell's last column until one has ink. Ink in columns 0 to 4 gives
        // width 5; blank columns on the left stay part of the glyph.
        while (width > 1) {
            const std::uint8_t* column = stripPixels + 4 * (glyph * cellWidth + width - 1);
            int sum = 0;
            for (int row = 0; row < glyphRows; ++row) sum += column[row * stripStride];
            if (sum != 0) break;
            --width;
        }
        glyphWidths[glyph] = static_cast<std::uint8_t>(width);
    }
}

int BitmapFont::glyphWidth(int glyph) const {
    return glyph >= 0 && glyph < std::min(glyphCount, 256) ? glyphWidths[glyph] : 0;
}

int BitmapFont::mappedGlyph(char character) const {
    const int glyph = characterMap[static_cast<std::uint8_t>(character)];
    return glyph < glyphCount ? glyph : -1;
}

int BitmapFont::drawChar(std::uint8_t* dest, int destStride, int destWidth, int destHeight, int x,
                         int y, char character, std::uint32_t colour) const {
    const int glyph = mappedGlyph(character);
    if (glyph < 0) return 0;
    if (character == ' ') return spaceAdvance + spacing;
    int width = glyphWidths[glyph];
    // Positions are taken in 64 bits: no x or y, however far outside, can overflow.
    long long left = x;
    if (monospace) {
        // Ink 4 wide in a 7-pixel cell moves right by 3 / 2 = 1, the odd pixel staying on the
        // right. The advance then comes from the whole cell.
        left += (cellWidth - width) / 2;
        width = cellWidth;
    }
    const int advance = width + spacing;
    if (!dest || destWidth <= 0 || destHeight <= 0 || destStride < 4LL * destWidth) return advance;

    // The columns and rows of the glyph box that lie inside the destination.
    const long long firstColumn = std::max(0LL, -left);
    // At x = -3 a glyph 5 wide draws columns 3 and 4, onto pixels 0 and 1. A glyph wholly outside
    // gives an end at or before the first column, so the loop does not run.
    const long long endColumn = std::min<long long>(width, destWidth - left);
    const long long firstRow = std::max(0LL, -static_cast<long long>(y));
    const long long endRow = std::min<long long>(glyphRows, static_cast<long long>(destHeight) - y);
    const int blue = static_cast<int>(colour & 0xFFu);
    const int green = static_cast<int>((colour >> 8) & 0xFFu);
    const int red = static_cast<int>((colour >> 16) & 0xFFu);
    const long long glyphLeft = 4LL * glyph * cellWidth;
    for (long long row = firstRow; row < endRow; ++row) {
        for (long long column = firstColumn; column < endColumn; ++column) {
            const std::uint8_t* s = stripPixels + row * stripStride + glyphLeft + 4 * column;
            std::uint8_t* d = dest + (y + row) * destStride + 4 * (left + column);
            // Coverage 0 keeps the old byte and 255 gives the exact colour. The fourth byte is
            // left alone.
            d[0] = blendChannel(d[0], blue, s[0]);
            d[1] = blendChannel(d[1], green, s[1]);
            d[2] = blendChannel(d[2], red, s[2]);
        }
    }
    return advance;
}

void BitmapFont::drawString(std::uint8_t* dest, int destStride, int destWidth, int destHeight,
                            int x, int y, const char* text, std::uint32_t colour) const {
    if (!text) return;
    const std::uint32_t native = rgbToNative(colour);
    for (const char* c = text; *c; ++c) {
        // Nothing further right can reach the destination (and x never overflows).
        if (x >= destWidth) return;
        // An unmapped character adds 0, so it leaves no gap.
        x += drawChar(dest, destStride, destWidth, destHeight, x, y, *c, native);
    }
}

// Takes the native word unchanged, unlike the string overload below, which expects red in the low
// byte. A surface without pixels still yields the advance.
int BitmapFont::drawChar(CDIB& dest, int x, int y, char character, std::uint32_t colour) const {
    return drawChar(dest.pixels, dest.stride, static_cast<int>(dest.getWidth()),
                    static_cast<int>(dest.getHeight()), x, y, character, colour);
}

void BitmapFont::drawString(CDIB& dest, int x, int y, const char* text,
                            std::uint32_t colour) const {
    drawString(dest.pixels, dest.stride, static_cast<int>(dest.getWidth()),
               static_cast<int>(dest.getHeight()), x, y, text, colour);
}

int BitmapFont::getStringWidth(const char* text) const {
    if (!text) return 0;
    int width = 0;
    for (const char* c = text; *c; ++c) {
        if (*c == ' ') {
            width += spaceAdvance + spacing;
            continue;
        }
        const int glyph = mappedGlyph(*c);
        if (glyph < 0) continue;
        // Spacing is added after the last character too: two small glyphs 5 wide measure 12, not
        // 11.
        width += (monospace ? cellWidth : glyphWidths[glyph]) + spacing;
    }
    return width;
}
