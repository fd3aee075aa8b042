#pragma once

#include <cstdint>

// The kit's one text face: Liberation Sans at 11 px, rasterised at build time by
// tools/ into a glyph atlas under resources/, so that no font is looked up at run time and text
// draws the same on every machine. Covers the printable ASCII range; other bytes draw nothing.
//
// Threads: any thread after the first call (built once, then read-only).
struct KitGlyph {
    int advance = 0;                       // pen advance in pixels
    int left = 0;                          // left edge of the coverage box from the pen
    int top = 0;                           // top edge of the coverage box above the baseline
    int width = 0, height = 0;             // coverage box size in pixels
    const std::uint8_t* coverage = nullptr; // width * height bytes, 0..255, rows top-down
};

class KitFont {
public:
    // The face, loaded on first use; an empty face (every glyph blank) when the atlas is missing.
    static const KitFont& get();
    virtual ~KitFont() = default;
    virtual int ascent() const = 0;        // pixels above the baseline
    virtual int descent() const = 0;       // pixels below the baseline
    virtual int size() const = 0;          // nominal size in pixels (11)
    // The glyph of a byte; a blank glyph with advance 0 for bytes without one. Never null.
    virtual const KitGlyph& glyph(unsigned char c) const = 0;
    // Sum of advances; text is a NUL-terminated byte string.
    virtual int stringWidth(const char* text) const = 0;
};
