#include "gui/FourColumnBlend.h"

#include <algorithm>
#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

using Run = FourColumnBlend::Run;

// Four adjacent pixels' weights in the form the 16-bit blend takes: per pixel pair, each colour
// lane's k mod 65536 and a mask where k >= 32768 (the alpha lanes 0 in both).
struct FourWeights {
    __m128i low01, low23, high01, high23;
};

inline FourWeights fourWeights(__m128i k) {
    const __m128i colour = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i high = _mm_cmpgt_epi32(k, _mm_set1_epi32(32767));
    // [a, a, b, b] as words: a's low half into lanes 0..3, b's into 4..7.
    const auto spread = [&colour](__m128i pair) {
        return _mm_and_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(pair, 0), 0), colour);
    };
    return {spread(_mm_unpacklo_epi32(k, k)), spread(_mm_unpackhi_epi32(k, k)),
            spread(_mm_unpacklo_epi32(high, high)), spread(_mm_unpackhi_epi32(high, high))};
}

// blendPixel's old + (((v - old) * k) >> 16) on four adjacent pixels, exactly, in 16-bit lanes:
// with d = v - old in -255 .. 255 and k in 0 .. 65536, the signed high product of d and the
// bits of k mod 65536 is floor(d (k - 65536) / 65536) = floor(d k / 65536) - d where k >= 32768
// (those bits read as k - 65536) and floor(d k / 65536) elsewhere, so adding d there gives the
// floor in every case (k = 65536 included: 0 + d).
inline void blendFour(std::uint8_t* pixel, const FourWeights& w, __m128i paint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    const __m128i old01 = _mm_unpacklo_epi8(bytes, zero), old23 = _mm_unpackhi_epi8(bytes, zero);
    const __m128i d01 = _mm_sub_epi16(paint, old01), d23 = _mm_sub_epi16(paint, old23);
    const __m128i step01 =
        _mm_add_epi16(_mm_mulhi_epi16(d01, w.low01), _mm_and_si128(d01, w.high01));
    const __m128i step23 =
        _mm_add_epi16(_mm_mulhi_epi16(d23, w.low23), _mm_and_si128(d23, w.high23));
    const __m128i moved =
        _mm_packus_epi16(_mm_add_epi16(old01, step01), _mm_add_epi16(old23, step23));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), moved);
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
    const short blue = static_cast<short>(p.blue), green = static_cast<short>(p.green),
                red = static_cast<short>(p.red);
    const __m128i paint = _mm_setr_epi16(blue, green, red, 0, blue, green, red, 0);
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
