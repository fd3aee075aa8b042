#pragma once

#include "platform/kit/CRect.h"

#include <cstdint>

class CBitmap;
class CDrawContext;

// The arithmetic of image strips (movie bitmaps, animated knobs, switches, movie and kick
// buttons): images of one height stacked top to bottom in one bitmap, one chosen by the value.
//
// Threads: any (pure functions, and a draw on the UI thread).
struct KitImageStrip {
    // How many whole images of `imageHeight` the bitmap holds (0 without a bitmap or height).
    static std::int32_t imagesIn(const CBitmap* bitmap, CCoord imageHeight);
    // round((value - min) / (max - min) x (count - 1)), limited to 0 .. count - 1; 0 for a count
    // below 2, an empty range or a value that is not a number.
    static std::int32_t imageFor(float value, float vmin, float vmax, std::int32_t count);
    // Draws image `index` into `dest` from source (offset.x, offset.y + index x imageHeight).
    static void draw(CBitmap& bitmap, CDrawContext* context, const CRect& dest,
                     const CPoint& offset, std::int32_t index, CCoord imageHeight);
};
