#pragma once

#include "gui/ThickLineRaster.h"

#include <cstddef>
#include <cstdint>

// Four adjacent one-column rectangles blended down their rows together: the vector part of
// ThickLineRaster::fillColumns (SSE2; the four pixels of a row are 16 contiguous bytes). Each
// pixel gets blendPixel's integer result old + (((v - old) * k) >> 16) with its own column's
// weight for its row, so the bytes are those of the rectangles blended one column at a time.
//
// Threads: pure functions over the pixels they are given; the UI thread draws.
class FourColumnBlend {
public:
    static constexpr int kColumns = 64;

    // A run of up to kColumns columns, laid out for loading four at once. A column with rows
    // r0 .. r1 - 1 has firstRow r0 and lastRow r1 - 1, and its weights for row r0 (first), the
    // rows strictly between (between; 0 when there are none) and row r1 - 1 (last; 0 when
    // r1 - r0 == 1). An empty column has rows -1 and weights 0.
    struct Run {
        alignas(16) int firstRow[kColumns];
        alignas(16) int lastRow[kColumns];
        alignas(16) int first[kColumns];
        alignas(16) int between[kColumns];
        alignas(16) int last[kColumns];
    };

#if defined(__SSE2__)
    static constexpr bool kAvailable = true;
#else
    static constexpr bool kAvailable = false; // the caller blends the columns one by one
#endif

    // Columns i .. i + 3 of the run (i a multiple of 4), the top-left pixel of column i being
    // `column` (row 0), rows `stride` bytes apart. The paint's channels are 0 .. 255. Only with
    // kAvailable; elsewhere it draws nothing.
    static void down(std::uint8_t* column, std::ptrdiff_t stride, const Run& run, int i,
                     const ThickLineRaster::Paint& paint);
};
