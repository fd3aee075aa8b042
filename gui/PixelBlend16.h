#pragma once

// blendPixel's integer step old + (((v - old) * k) >> 16), exactly, on pixels widened to 16-bit
// lanes (blue, green, red, alpha of each), for the vector routines of the thick-line raster, the
// column bars and the blend log's replay. For 0 <= k <= 65536 and |d| = |v - old| <= 255,
// (d * k) >> 16 is mulhi(d, k) for k < 32768 and mulhi(d, k - 65536) + d for k >= 32768 (the
// bits of k mod 65536 read as k - 65536; 65536 itself leaves 0 + d), the same integer as the
// arithmetic shift. The alpha lanes take a weight of 0 and keep their bytes.
//
// Everything has internal linkage, so a file compiled for a wider instruction set gets its own
// copy; the including file provides <cstdint>, <cstring> and the SSE2 intrinsics.
#if defined(__SSE2__)

namespace pixelblend16 {
namespace {

// Two pixels' weights as the step takes them: each colour lane's k mod 65536 (low) and all ones
// where k >= 32768 (high).
struct PairWeights {
    __m128i low, high;
};
// Four adjacent pixels' weights: pixels 0 and 1, then 2 and 3.
struct FourWeights {
    PairWeights first, second;
};

// Weights in 32-bit lanes 0 and 2 (k's low half, all ones above it for k >= 32768) spread over
// the two pixels' colour lanes.
inline PairWeights spread(__m128i codes) {
    return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(codes, _MM_SHUFFLE(2, 0, 0, 0)),
                                _MM_SHUFFLE(2, 0, 0, 0)),
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(codes, _MM_SHUFFLE(2, 1, 1, 1)),
                                _MM_SHUFFLE(2, 1, 1, 1))};
}

// Four weights (0 .. 65536, in 32-bit lanes) for four adjacent pixels.
inline FourWeights fourWeights(__m128i k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_and_si128(k, _mm_set1_epi32(0xFFFF));
    const __m128i high = _mm_and_si128(_mm_cmpgt_epi32(k, _mm_set1_epi32(32767)),
                                       _mm_set1_epi32(static_cast<int>(0xFFFF0000u)));
    const __m128i codes = _mm_or_si128(low, high);
    return {spread(_mm_unpacklo_epi32(codes, zero)), spread(_mm_unpackhi_epi32(codes, zero))};
}

// Two pixels (16-bit lanes) moved towards the paint (blue, green, red, 0 twice).
inline __m128i movePair(__m128i old, const PairWeights& w, __m128i paint) {
    const __m128i d = _mm_sub_epi16(paint, old);
    return _mm_add_epi16(old, _mm_add_epi16(_mm_mulhi_epi16(d, w.low), _mm_and_si128(w.high, d)));
}

// Four pixels (16 bytes) each moved by its own weight.
inline __m128i blendFour(__m128i pixels, const FourWeights& w, __m128i paint) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(movePair(_mm_unpacklo_epi8(pixels, zero), w.first, paint),
                            movePair(_mm_unpackhi_epi8(pixels, zero), w.second, paint));
}

// A paint's lanes from its channels 0 .. 255.
inline __m128i paintLanes(int red, int green, int blue) {
    const auto s = [](int v) { return static_cast<short>(v); };
    return _mm_setr_epi16(s(blue), s(green), s(red), 0, s(blue), s(green), s(red), 0);
}

inline __m128i loadWord(const std::uint8_t* at) {
    std::int32_t word;
    std::memcpy(&word, at, 4);
    return _mm_cvtsi32_si128(word);
}
inline void storeWord(std::uint8_t* at, __m128i v) {
    const std::int32_t word = _mm_cvtsi128_si32(v);
    std::memcpy(at, &word, 4);
}

} // namespace
} // namespace pixelblend16

#endif
