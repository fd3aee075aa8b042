#pragma once

#include "platform/kit/KitFont.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The kit face read from its atlas image (resources/kitfont.png, written by tools/fontgen.cpp).
//
// The atlas is an 8-bit grey PNG of count + 1 equal cells side by side, C pixels wide
// (C = image width / (count + 1), at least 8) and 1 + H rows high. Row 0 holds numbers, one a
// byte; the rows below hold coverage (0..255).
//   cell 0, row 0:  'K' 'F' 1 (format) size ascent descent first count
//   cell k, row 0:  advance, left + 128, top + 128, width, height  of character first + k - 1,
//                   whose coverage box fills columns 0 .. width - 1 of rows 1 .. height.
// Anything else in the image (a wrong header, a box larger than its cell, characters past 255)
// makes the whole atlas unreadable, and the face stays empty.
//
// Threads: built on one thread, read-only afterwards (any thread).
class KitFontAtlas final : public KitFont {
public:
    // The size an empty face still reports, so that text placement keeps its geometry.
    static constexpr int kNominalSizePx = 11;

    // Reads the atlas from PNG bytes; an empty face (every glyph blank, advance 0, ascent and
    // descent 0) when they are missing or malformed.
    KitFontAtlas(const unsigned char* png, std::size_t size);
    KitFontAtlas(const KitFontAtlas&) = delete; // glyphs point into this object's coverage
    KitFontAtlas& operator=(const KitFontAtlas&) = delete;

    bool isLoaded() const { return loaded; }

    int ascent() const override { return ascentPx; }
    int descent() const override { return descentPx; }
    int size() const override { return sizePx; }
    const KitGlyph& glyph(unsigned char c) const override { return glyphs[c]; }
    int stringWidth(const char* text) const override;

private:
    bool read(const unsigned char* png, std::size_t size);

    std::array<KitGlyph, 256> glyphs{};
    std::vector<std::uint8_t> coverage; // every glyph's box, one after the other
    int ascentPx = 0;
    int descentPx = 0;
    int sizePx = kNominalSizePx;
    bool loaded = false;
};
