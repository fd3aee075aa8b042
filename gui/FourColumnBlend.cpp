#include "gui/FourColumnBlend.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "gui/PixelBlend16.h"

namespace {

using Run = FourColumnBlend::Run;

using pixelblend16::FourWeights;
using pixelblend16::fourWeights;

// Four adjacent pixels of a row, each moved by its own weight.
inline void blendFour(std::uint8_t* pixel, const FourWeights& w, __m128i paint) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), pixelblend16::blendFour(bytes, w, paint));
}

__m128i lanes(const int* v, int i) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(v + i));
}

// Row r's weights lane by lane: the first row's, the last row's, those between, or none.
__m128i weightsAt(const Run& b, int i, int r) {
    const __m128i row = _mm_set1_epi32(r);
    const __m128i firstRow = lanes(b.firstRow, i), lastRow = lanes(b.lastRow, i);
    const __m128i isFirst = _mm_cmpeq_epi32(row, firstRow);
    const __m128i isLast = _mm_andnot_si128(isFirst, _mm_cmpeq_epi32(row, lastRow));
    const __m128i isBetween =
        _mm_and_si128(_mm_cmpgt_epi32(row, firstRow), _mm_cmplt_epi32(row, lastRow));
    return _mm_or_si128(_mm_and_si128(isFirst, lanes(b.first, i)),
                        _mm_or_si128(_mm_and_si128(isLast, lanes(b.last, i)),
                                     _mm_and_si128(isBetween, lanes(b.between, i))));
}

} // namespace

// Where all four columns are between their first and last rows (most of a bar's height) they
// share the weights made once below; in the rows around that the weights are chosen lane by lane.
// (Group by group down the rows measured about a fifth faster than row by row across a run of
// 64 columns: the shared weights stay in registers down the rows.)
void FourColumnBlend::down(std::uint8_t* column, std::ptrdiff_t stride, const Run& b, int i,
                           const ThickLineRaster::Paint& p) {
    int from = INT_MAX, to = 0, bandFrom = 0, bandTo = INT_MAX;
    for (int j = i; j < i + 4; ++j) {
        if (b.firstRow[j] < 0) continue;
        from = std::min(from, b.firstRow[j]);
        to = std::max(to, b.lastRow[j] + 1);
        bandFrom = std::max(bandFrom, b.firstRow[j] + 1);
        bandTo = std::min(bandTo, b.lastRow[j]);
    }
    if (from >= to) return;
    // The rows between of every lane that has rows; an empty lane's weights are 0, so it keeps
    // its pixels wherever it is blended.
    bandFrom = std::clamp(bandFrom, from, to);
    bandTo = std::clamp(bandTo, bandFrom, to);
    const __m128i paint = pixelblend16::paintLanes(p.red, p.green, p.blue);
    const auto chosen = [&](int r) {
        const __m128i k = weightsAt(b, i, r);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(k, _mm_setzero_si128())) != 0xFFFF)
            blendFour(column + r * stride, fourWeights(k), paint);
    };
    for (int r = from; r < bandFrom; ++r) chosen(r);
    const FourWeights shared = fourWeights(lanes(b.between, i));
    for (int r = bandFrom; r < bandTo; ++r) blendFour(column + r * stride, shared, paint);
    for (int r = bandTo; r < to; ++r) chosen(r);
}
#else
void FourColumnBlend::down(std::uint8_t*, std::ptrdiff_t, const Run&, int,
                           const ThickLineRaster::Paint&) {}
#endif
