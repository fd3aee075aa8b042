#pragma once

#include <cstdint>

// Exact-area rasteriser behind CDIB's thick lines: the coverage of every pixel by a convex
// quadrilateral (the line's body) or by an axis-aligned rectangle (its two special cases), blended
// in 16.16 fixed point into 32-bit blue-green-red-alpha pixels. The alpha byte is never written.
//
// Both routines compute a pixel's coverage as the area of the body inside the pixel, summed as
// trapezoids (y_start + y_end) * (x_end - x_start) over the body's edges clipped to the pixel's
// row and column, with y measured from the row's top so that the subtraction is exact. The
// rectangle routine does the same arithmetic on the two horizontal edges only (the vertical ones
// add nothing), so that it gives the quadrilateral routine's bytes for the same rectangle.
//
// Coverage is limited to 0..1 before it scales the colour, and the colour to 0..255, so a pixel
// never leaves the range between its old value and the colour, whatever rounding does to the
// area of a thin sliver.
//
// Threads: pure functions over the plane they are given; the UI thread draws.
class ThickLineRaster {
public:
    struct Plane {
        std::uint8_t* pixels = nullptr; // first byte of the top row; null: nothing is drawn
        int width = 0, height = 0;
        int stride = 0; // bytes per row
    };

    struct Paint {
        int red = 0, green = 0, blue = 0; // 0..255 (clamped)
        float opacity = 1;                // 0..1 (the weight is clamped to 0..65536)
    };

    struct Point {
        float x = 0, y = 0;
    };

    // The body with corners c[0..3]; its edges run c[3]->c[0], c[0]->c[1], c[1]->c[2],
    // c[2]->c[3], and slope[e] is the change of x per unit of y along the edge ending at c[e]
    // (used where an edge crosses a row's top or bottom line). Corners must be finite.
    static void fillBody(const Plane& plane, const Point (&c)[4], const float (&slope)[4],
                         const Paint& paint);
    // The same, one row and one column at a time in plain float arithmetic: the routine every
    // target has, and the reference the vector routine (SSE2, four pixels of up to four rows at a
    // time) is tested against byte for byte.
    static void fillBodyScalar(const Plane& plane, const Point (&c)[4], const float (&slope)[4],
                               const Paint& paint);

    // The rectangle [left, right] x [top, bottom]; empty when left >= right or top >= bottom.
    static void fillRectangle(const Plane& plane, float left, float right, float top, float bottom,
                              const Paint& paint);

    // The rectangles [firstColumn + i, firstColumn + i + 1] x [tops[i], bottoms[i]] for
    // i = 0 .. count - 1: the same bytes as fillRectangle on each (any values; a column off the
    // surface or an empty rectangle draws nothing), blended row by row across the columns, four
    // adjacent pixels at a time in SSE2. tops and bottoms hold count values each.
    static void fillColumns(const Plane& plane, int firstColumn, int count, const float* tops,
                            const float* bottoms, const Paint& paint);

    // The 16.16 weight of a coverage at an opacity: trunc(coverage * opacity * 65536) with the
    // coverage limited to 0..1 (not a number: 0) and the result to 0..65536.
    static int weight(float coverage, float opacity);
};
