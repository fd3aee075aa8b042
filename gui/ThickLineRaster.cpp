#include "gui/ThickLineRaster.h"

#include "dsp/CpuFeatures.h"
#include "gui/FourColumnBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gui/ThickLineBodyKernel.h"

namespace {

// A row polygon's vertex: x in surface pixels, y from the row's top (0..1).
using Point = ThickLineRaster::Point;
using thicklinebody::blendPixel;
using thicklinebody::kFarX;
using thicklinebody::logBlend;
using thicklinebody::put;

// The first and one-past-last index of the cells that [lo, hi] touches, clipped to 0..count:
// floor and ceil taken on the ends limited to [-1, count + 1] (the same cells, since floor and
// ceil are monotone and the limits whole), so every conversion is in range and exact. False
// when no cell is touched or an end is not a number. Inlined: every body and rectangle asks it.
[[gnu::always_inline]] inline bool cellRange(float lo, float hi, int count, int& first, int& end) {
    if (!(lo == lo) || !(hi == hi)) return false;
    const float limit = static_cast<float>(count) + 1.0f;
    lo = std::clamp(lo, -1.0f, limit);
    hi = std::clamp(hi, -1.0f, limit);
    int f = static_cast<int>(lo); // truncation, then the step down for a negative fraction
    if (static_cast<float>(f) > lo) --f;
    int e = static_cast<int>(hi);
    if (static_cast<float>(e) < hi) ++e;
    f = std::max(f, 0);
    e = std::min(e, count);
    if (!(f < e)) return false;
    first = f;
    end = e;
    return true;
}

// Clips the body to the strip top <= y <= top + 1 (absolute top), edge by edge in edge order:
// each edge that reaches the strip gives its entry point on the strip's top or bottom line when
// it starts outside, and its end point, moved onto the line it leaves by when it ends outside.
int clipToRow(const Point (&c)[4], const float (&slope)[4], float top, Point (&poly)[8]) {
    const float bottom = top + 1.0f;
    int n = 0;
    for (int e = 0; e < 4; ++e) {
        const Point& s = c[(e + 3) & 3];
        const Point& t = c[e];
        if (std::min(s.y, t.y) > bottom || std::max(s.y, t.y) < top) continue;
        if (s.y < top || s.y > bottom) {
            const float line = s.y < top ? top : bottom;
            const float x = std::clamp(s.x + (line - s.y) * slope[e], -kFarX, kFarX);
            poly[n++] = {x, line - top};
        }
        if (t.y < top || t.y > bottom) {
            const float line = t.y < top ? top : bottom;
            const float x = std::clamp(s.x + (line - s.y) * slope[e], -kFarX, kFarX);
            poly[n++] = {x, line - top};
        } else {
            poly[n++] = {t.x, t.y - top};
        }
    }
    return n;
}

// A row polygon's edge with an x extent, as the column sums read it.
struct Edge {
    Point a, b;
    float lo, hi; // the x extent
    float slope;  // change of y per unit of x
};

// The row polygon's edges with an x extent, in polygon order; their count.
int edgesOf(const Point* poly, int n, Edge (&edges)[8]) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Point& a = poly[i];
        const Point& b = poly[i + 1 == n ? 0 : i + 1];
        if (a.x == b.x) continue;
        edges[m++] = {a, b, std::min(a.x, b.x), std::max(a.x, b.x), (b.y - a.y) / (b.x - a.x)};
    }
    return m;
}

// The area of the row polygon inside left <= x <= left + 1: the trapezoid sums of its edges
// clipped to the column (an edge wholly left or right of it adds nothing). An edge's y at a
// column line comes from its slope; the clamp to the row only catches the overflow of an edge
// narrower than a float step.
float columnArea(const Edge* edges, int m, float left) {
    const float right = left + 1.0f;
    float sum = 0.0f;
    for (int i = 0; i < m; ++i) {
        const Edge& e = edges[i];
        if (e.hi <= left || e.lo >= right) continue;
        const float xs = std::clamp(e.a.x, left, right);
        const float xe = std::clamp(e.b.x, left, right);
        const float ys =
            xs == e.a.x ? e.a.y : std::clamp(e.a.y + (xs - e.a.x) * e.slope, 0.0f, 1.0f);
        const float ye =
            xe == e.b.x ? e.b.y : std::clamp(e.a.y + (xe - e.a.x) * e.slope, 0.0f, 1.0f);
        sum += (ys + ye) * (xe - xs);
    }
    return std::fabs(sum) * 0.5f;
}

// Without branches where SSE2 has the operations: the rectangles' weights change from pixel to
// pixel in no pattern a predictor learns. min_ss(a, b) is a < b ? a : b, std::min(b, a) exactly;
// a product that is not a number converts to INT_MIN and is masked off with k <= 0.
inline int weightOf(float coverage, float opacity) {
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), c = _mm_set_ss(coverage);
    const __m128 cover = _mm_and_ps(_mm_cmpgt_ss(c, zero), _mm_min_ss(_mm_set_ss(1.0f), c));
    const __m128 k = _mm_mul_ss(_mm_mul_ss(cover, _mm_set_ss(opacity)), _mm_set_ss(65536.0f));
    const int whole = _mm_cvttss_si32(_mm_min_ss(_mm_set_ss(65536.0f), k));
    return whole & _mm_cvtsi128_si32(_mm_castps_si128(_mm_cmpgt_ss(k, zero)));
#else
    const float cover = coverage > 0.0f ? std::min(coverage, 1.0f) : 0.0f;
    const float k = cover * opacity * 65536.0f;
    if (!(k > 0.0f)) return 0;
    return k >= 65536.0f ? 65536 : static_cast<int>(k);
#endif
}

#if defined(__SSE2__)
// Two single pixels, each moved by its own weight, in one step.
inline void blendTwo(std::uint8_t* a, std::uint8_t* b, __m128i paint, int ka, int kb) {
    using namespace pixelblend16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i old = _mm_unpacklo_epi8(_mm_unpacklo_epi32(loadWord(a), loadWord(b)), zero);
    const PairWeights w = fourWeights(_mm_setr_epi32(ka, kb, 0, 0)).first;
    const __m128i moved = _mm_packus_epi16(movePair(old, w, paint), zero);
    storeWord(a, moved);
    storeWord(b, _mm_shuffle_epi32(moved, 1));
}
#endif

// count pixels down from `pixel`, stride bytes apart, each blended by the same k. The vector
// form does blendPixel's integer steps on all three channels at once: (v - old) * k is below
// 2^24 in magnitude, so its float product is exact and converts back to the same int; the
// alpha lane has k = 0 and keeps its byte.
void blendDown(std::uint8_t* pixel, std::ptrdiff_t stride, int count,
               const ThickLineRaster::Paint& p, int k) {
    if (k == 0) return;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i paint = _mm_setr_epi32(p.blue, p.green, p.red, 0);
    const float fk = static_cast<float>(k);
    const __m128 weight = _mm_setr_ps(fk, fk, fk, 0.0f);
    for (int i = 0; i < count; ++i, pixel += stride) {
        std::int32_t word;
        std::memcpy(&word, pixel, 4);
        const __m128i old =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
        const __m128i product =
            _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(paint, old)), weight));
        const __m128i moved = _mm_add_epi32(old, _mm_srai_epi32(product, 16));
        word = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(moved, zero), zero));
        std::memcpy(pixel, &word, 4);
    }
#else
    for (int i = 0; i < count; ++i, pixel += stride) blendPixel(pixel, p, k);
#endif
}

using Plane = ThickLineRaster::Plane;
using Paint = ThickLineRaster::Paint;

// blendDown on a plane, also written to its log when it has one.
void putDown(const Plane& plane, std::uint8_t* pixel, int count, const Paint& p, int k) {
    blendDown(pixel, plane.stride, count, p, k);
    if (plane.log && k != 0 && count > 0) logBlend(plane, pixel, count, k);
}
// The paint of the blends that follow, in the log; not again when it is the last one logged
// (the handles' rings and discs, a section's fill and outline), so the next line's pixels may
// follow the last line's in the log directly.
void logPaint(const Plane& plane, const Paint& p) {
    if (!plane.log) return;
    ThickLineRaster::BlendLog& log = *plane.log;
    const std::int32_t word = ThickLineRaster::paintWord(p.red, p.green, p.blue);
    if (word != log.paint) log.addPaint(word);
}

// The weights of a rectangle one column wide, rows r0 .. r1 - 1: its first row, the rows between
// (which lie wholly inside it and share one weight) and its last, with the arithmetic of
// fillRectangle's runs for a run of one column. `between` is 0 for a rectangle of two rows or
// fewer (it has none) and `last` for one of one row.
struct ColumnWeights {
    int first = 0, between = 0, last = 0;
};

inline ColumnWeights columnWeights(int col, float left, float right, float top, float bottom,
                                   int r0, int r1, float opacity) {
    const float cl = static_cast<float>(col);
    const float lo = std::max(left, cl);
    const float hi = std::min(right, cl + 1.0f);
    const auto rowWeight = [&](float top2, float bottom2) {
        return weightOf(std::fabs(top2 * (lo - hi) + bottom2 * (hi - lo)) * 0.5f, opacity);
    };
    const auto edgeRow = [&](int r) {
        const float rowTop = static_cast<float>(r);
        const float t = std::max(top, rowTop) - rowTop;
        const float b = std::min(bottom, rowTop + 1.0f) - rowTop;
        return rowWeight(t + t, b + b);
    };
    return {edgeRow(r0), r1 - r0 > 2 ? rowWeight(0.0f, 2.0f) : 0,
            r1 - r0 > 1 ? edgeRow(r1 - 1) : 0};
}

// A rectangle one column wide with its weights, rows r0 .. r1 - 1, down the column.
inline void blendColumn(const ThickLineRaster::Plane& plane, int col, const ColumnWeights& k,
                        int r0, int r1, const ThickLineRaster::Paint& p) {
    std::uint8_t* column = plane.pixels + 4 * col;
    const std::ptrdiff_t stride = plane.stride;
    if (k.first != 0) put(plane, column + r0 * stride, p, k.first);
    if (r1 - r0 > 2) putDown(plane, column + (r0 + 1) * stride, r1 - r0 - 2, p, k.between);
    if (k.last != 0) put(plane, column + (r1 - 1) * stride, p, k.last);
}

void fillColumn(const ThickLineRaster::Plane& plane, int col, float left, float right, float top,
                float bottom, int r0, int r1, const ThickLineRaster::Paint& p) {
    blendColumn(plane, col, columnWeights(col, left, right, top, bottom, r0, r1, p.opacity), r0, r1,
                p);
}

// A run of one-column rectangles. Each pixel lies in one rectangle only, so the columns may be
// taken in any order: in groups of four, blended down their rows together where the target has
// the vector routine, and one by one otherwise.
constexpr int kBarRun = FourColumnBlend::kColumns;

// Columns c0 .. c0 + count - 1 (count <= kBarRun, all on the surface) with the rectangles
// [col, col + 1] x [tops[i], bottoms[i]], each weighted as fillRectangle weights it.
void fillBarRun(const ThickLineRaster::Plane& plane, int c0, int count, const float* tops,
                const float* bottoms, const ThickLineRaster::Paint& p) {
    FourColumnBlend::Run b;
    for (int i = 0; i < count; ++i) {
        const int col = c0 + i;
        const float top = tops[i], bottom = bottoms[i];
        int r0 = 0, r1 = 0;
        if (!(top < bottom) || !cellRange(top, bottom, plane.height, r0, r1)) {
            b.firstRow[i] = b.lastRow[i] = -1;
            b.first[i] = b.between[i] = b.last[i] = 0;
            continue;
        }
        const float left = static_cast<float>(col);
        const ColumnWeights k =
            columnWeights(col, left, left + 1.0f, top, bottom, r0, r1, p.opacity);
        b.firstRow[i] = r0;
        b.lastRow[i] = r1 - 1;
        b.first[i] = k.first;
        b.between[i] = k.between;
        b.last[i] = k.last;
    }
    int done = 0;
    if (FourColumnBlend::kAvailable)
        for (; done + 4 <= count; done += 4)
            FourColumnBlend::down(plane.pixels + 4 * (c0 + done), plane.stride, b, done, p);
    for (int i = done; i < count; ++i)
        if (b.firstRow[i] >= 0)
            blendColumn(plane, c0 + i, {b.first[i], b.between[i], b.last[i]}, b.firstRow[i],
                        b.lastRow[i] + 1, p);
}

// Row r of the body, column by column (the paint already clamped).
void fillRow(const ThickLineRaster::Plane& plane, const Point (&c)[4], const float (&slope)[4],
             const ThickLineRaster::Paint& p, int r) {
    Point poly[8];
    const int n = clipToRow(c, slope, static_cast<float>(r), poly);
    if (n < 3) return;
    float minX = poly[0].x, maxX = poly[0].x;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, poly[i].x);
        maxX = std::max(maxX, poly[i].x);
    }
    int c0 = 0, c1 = 0;
    if (!cellRange(minX, maxX, plane.width, c0, c1)) return;
    Edge edges[8];
    const int m = edgesOf(poly, n, edges);
    std::uint8_t* row = plane.pixels + static_cast<std::ptrdiff_t>(r) * plane.stride;
    for (int col = c0; col < c1; ++col) {
        const int k = weightOf(columnArea(edges, m, static_cast<float>(col)), p.opacity);
        if (k != 0) put(plane, row + 4 * col, p, k);
    }
}

#if defined(__SSE2__)
// Four float lanes of SSE2, for the vector body routine (gui/ThickLineBodyKernel.h).
struct Sse2 {
    using V = __m128;
    using I = __m128i;
    static constexpr int kLanes = 4;
    static V set(float v) { return _mm_set1_ps(v); }
    static I seti(int v) { return _mm_set1_epi32(v); }
    static I iota() { return _mm_setr_epi32(0, 1, 2, 3); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V div(V a, V b) { return _mm_div_ps(a, b); }
    static V min(V a, V b) { return _mm_min_ps(a, b); }
    static V max(V a, V b) { return _mm_max_ps(a, b); }
    static V lt(V a, V b) { return _mm_cmplt_ps(a, b); }
    static V gt(V a, V b) { return _mm_cmpgt_ps(a, b); }
    static V eq(V a, V b) { return _mm_cmpeq_ps(a, b); }
    static V ge(V a, V b) { return _mm_cmpge_ps(a, b); }
    static V le(V a, V b) { return _mm_cmple_ps(a, b); }
    static V select(V mask, V yes, V no) {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    }
    static V band(V a, V b) { return _mm_and_ps(a, b); }
    static V bor(V a, V b) { return _mm_or_ps(a, b); }
    static V bandnot(V a, V b) { return _mm_andnot_ps(a, b); }
    static V bxor(V a, V b) { return _mm_xor_ps(a, b); }
    static I iadd(I a, I b) { return _mm_add_epi32(a, b); }
    static I isub(I a, I b) { return _mm_sub_epi32(a, b); }
    static I iand(I a, I b) { return _mm_and_si128(a, b); }
    static I ior(I a, I b) { return _mm_or_si128(a, b); }
    static I iandnot(I a, I b) { return _mm_andnot_si128(a, b); }
    static I igt(I a, I b) { return _mm_cmpgt_epi32(a, b); }
    static I ilt(I a, I b) { return _mm_cmplt_epi32(a, b); }
    static I srl(I a, int n) { return _mm_srl_epi32(a, _mm_cvtsi32_si128(n)); }
    static V toFloat(I a) { return _mm_cvtepi32_ps(a); }
    static I truncate(V a) { return _mm_cvttps_epi32(a); }
    static V asFloat(I a) { return _mm_castsi128_ps(a); }
    static I asInt(V a) { return _mm_castps_si128(a); }
    static int signs(V a) { return _mm_movemask_ps(a); }
    static void storei(int* to, I a) { _mm_store_si128(reinterpret_cast<I*>(to), a); }
};
#endif

using Isa = ThickLineRaster::Isa;

bool available(Isa isa) {
    switch (isa) {
    case Isa::kPlain:
        return true;
    case Isa::kSse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case Isa::kAvx2:
#if defined(__SSE2__)
        return thicklinebody::kHaveAvx2 && cpuFeatures().avx2;
#else
        return false;
#endif
    }
    return false;
}

Isa widest() {
    return available(Isa::kAvx2) ? Isa::kAvx2 : available(Isa::kSse2) ? Isa::kSse2 : Isa::kPlain;
}

// Read once, before main (cpuFeatures may be asked from a static constructor).
const Isa gWidest = widest();

} // namespace

int ThickLineRaster::weight(float coverage, float opacity) {
    return weightOf(coverage, opacity);
}

void ThickLineRaster::fillBodyScalar(const Plane& plane, const Point (&c)[4],
                                     const float (&slope)[4], const Paint& paint) {
    if (!plane.pixels) return;
    const Paint p = {std::clamp(paint.red, 0, 255), std::clamp(paint.green, 0, 255),
                     std::clamp(paint.blue, 0, 255), paint.opacity};
    const float minY = std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y));
    const float maxY = std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y));
    int r0 = 0, r1 = 0;
    if (!cellRange(minY, maxY, plane.height, r0, r1)) return;
    logPaint(plane, p);
    for (int r = r0; r < r1; ++r) fillRow(plane, c, slope, p, r);
}

void ThickLineRaster::fillRectangle(const Plane& plane, float left, float right, float top,
                                    float bottom, const Paint& paint) {
    if (!plane.pixels || !(left < right) || !(top < bottom)) return;
    const Paint p = {std::clamp(paint.red, 0, 255), std::clamp(paint.green, 0, 255),
                     std::clamp(paint.blue, 0, 255), paint.opacity};
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    if (!cellRange(top, bottom, plane.height, r0, r1)) return;
    if (!cellRange(left, right, plane.width, c0, c1)) return;
    logPaint(plane, p);
    if (c1 - c0 == 1) {
        fillColumn(plane, c0, left, right, top, bottom, r0, r1, p);
        return;
    }
    // A pixel's area depends on its row only through the two edges' y in it. Every row r strictly
    // between the first and the last lies wholly inside [top, bottom] (r >= floor(top) + 1 > top
    // and r + 1 <= ceil(bottom) - 1 < bottom), so t = 0 and b = 1 there exactly: those rows share
    // one weight per column, computed once, and are blended column by column.
    constexpr int kRun = 64;
    for (int run = c0; run < c1; run += kRun) {
        const int count = std::min(kRun, c1 - run);
        float lo[kRun], hi[kRun];
        for (int i = 0; i < count; ++i) {
            const float cl = static_cast<float>(run + i);
            lo[i] = std::max(left, cl);
            hi[i] = std::min(right, cl + 1.0f);
        }
        int weights[kRun];
        // The doubled y of the top and bottom edges in a row, as in the trapezoid sum.
        const auto rowWeights = [&](float top2, float bottom2) {
            for (int i = 0; i < count; ++i) {
                const float area =
                    std::fabs(top2 * (lo[i] - hi[i]) + bottom2 * (hi[i] - lo[i])) * 0.5f;
                weights[i] = weightOf(area, p.opacity);
            }
        };
        const auto edgeRow = [&](int r) {
            const float rowTop = static_cast<float>(r);
            const float t = std::max(top, rowTop) - rowTop;
            const float b = std::min(bottom, rowTop + 1.0f) - rowTop;
            rowWeights(t + t, b + b);
            std::uint8_t* pixel =
                plane.pixels + static_cast<std::ptrdiff_t>(r) * plane.stride + 4 * run;
            for (int i = 0; i < count; ++i, pixel += 4)
                if (weights[i] != 0) put(plane, pixel, p, weights[i]);
        };
        edgeRow(r0);
        if (r1 - r0 > 2) {
            rowWeights(0.0f, 2.0f);
            std::uint8_t* first = plane.pixels + static_cast<std::ptrdiff_t>(r0 + 1) * plane.stride;
            for (int i = 0; i < count; ++i)
                putDown(plane, first + 4 * (run + i), r1 - r0 - 2, p, weights[i]);
        }
        if (r1 - r0 > 1) edgeRow(r1 - 1);
    }
}

void ThickLineRaster::replay(const Plane& plane, const BlendLog::Entry* entries, std::size_t count,
                             std::int32_t startPaint) {
    if (!plane.pixels || plane.stride <= 0 || plane.height <= 0) return;
    // Entries that would leave the plane are skipped: a log never writes outside its pixels.
    const std::int64_t bytes = static_cast<std::int64_t>(plane.stride) * plane.height;
    const auto inside = [&](const BlendLog::Entry& e) {
        return e.offset >= 0 && e.count() > 0 && e.k() <= 65536 &&
               e.offset + static_cast<std::int64_t>(e.count() - 1) * plane.stride + 3 < bytes;
    };
    Paint p;
#if defined(__SSE2__)
    __m128i paint = _mm_setzero_si128();
#endif
    const auto setPaint = [&](std::int32_t word) {
        p = {word >> 16 & 0xFF, word >> 8 & 0xFF, word & 0xFF, 0.0f};
#if defined(__SSE2__)
        // The word's bytes are blue, green, red, 0: a pixel's order.
        const __m128i bytes16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
        paint = _mm_unpacklo_epi64(bytes16, bytes16);
#endif
    };
    if (startPaint >= 0) setPaint(startPaint);
    // A single pixel's entry (count 1, the commonest) is inside when its offset, taken as
    // unsigned (a negative one is huge), leaves room for the pixel's four bytes.
    const std::uint64_t lastPixel = static_cast<std::uint64_t>(bytes) - 4;
    constexpr std::uint32_t kSingle = 1u << 17;
    const auto single = [&](const BlendLog::Entry& e) {
        return (e.word & ~0x1FFFFu) == kSingle && (e.word & 0x1FFFFu) <= 65536u &&
               static_cast<std::uint32_t>(e.offset) <= lastPixel;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const BlendLog::Entry& e = entries[i];
        if (single(e)) {
#if defined(__SSE2__)
            // Two single pixels of one paint at a time; two blends of one pixel (of two lines)
            // stay one after the other.
            if (i + 1 < count) {
                const BlendLog::Entry& f = entries[i + 1];
                if (single(f) && f.offset != e.offset) {
                    blendTwo(plane.pixels + e.offset, plane.pixels + f.offset, paint, e.k(), f.k());
                    ++i;
                    continue;
                }
            }
#endif
            blendPixel(plane.pixels + e.offset, p, e.k());
            continue;
        }
        if (e.count() == 0) {
            setPaint(e.offset);
            continue;
        }
        if (inside(e)) blendDown(plane.pixels + e.offset, plane.stride, e.count(), p, e.k());
    }
}

void ThickLineRaster::fillColumns(const Plane& plane, int firstColumn, int count, const float* tops,
                                  const float* bottoms, const Paint& paint) {
    if (!plane.pixels || !tops || !bottoms || count <= 0) return;
    // A column off the surface has no pixels to blend (nor, so, anything to log).
    const std::int64_t begin = std::max<std::int64_t>(firstColumn, 0);
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{firstColumn} + count, plane.width);
    // A log takes each rectangle's paint and blends in fillRectangle's order.
    if (plane.log) {
        for (std::int64_t col = begin; col < end; ++col) {
            const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(col - firstColumn);
            const float left = static_cast<float>(col);
            fillRectangle(plane, left, left + 1.0f, tops[i], bottoms[i], paint);
        }
        return;
    }
    const Paint p = {std::clamp(paint.red, 0, 255), std::clamp(paint.green, 0, 255),
                     std::clamp(paint.blue, 0, 255), paint.opacity};
    for (std::int64_t run = begin; run < end; run += kBarRun) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(run - firstColumn);
        fillBarRun(plane, static_cast<int>(run),
                   static_cast<int>(std::min<std::int64_t>(kBarRun, end - run)), tops + at,
                   bottoms + at, p);
    }
}

bool ThickLineRaster::isaAvailable(Isa isa) {
    return available(isa);
}

namespace {

// fillBody on a set the processor has.
void fillBodyOn(Isa isa, const Plane& plane, const Point (&c)[4], const float (&slope)[4],
                const Paint& paint) {
#if defined(__SSE2__)
    // Infinite slopes (a caller's horizontal or vertical edge) can make not-a-number crossings,
    // whose effects on the row limits only the scalar routine reproduces.
    const bool finiteSlopes = std::isfinite(slope[0]) && std::isfinite(slope[1]) &&
                              std::isfinite(slope[2]) && std::isfinite(slope[3]);
    if (isa != Isa::kPlain && plane.pixels && finiteSlopes) {
        const float minY = std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y));
        const float maxY = std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y));
        int r0 = 0, r1 = 0;
        if (!cellRange(minY, maxY, plane.height, r0, r1)) return;
        const Paint p = {std::clamp(paint.red, 0, 255), std::clamp(paint.green, 0, 255),
                         std::clamp(paint.blue, 0, 255), paint.opacity};
        logPaint(plane, p);
        if (isa == Isa::kAvx2)
            thicklinebody::fillRowsAvx2(plane, c, slope, p, r0, r1, fillRow);
        else
            thicklinebody::fillRows<Sse2>(plane, c, slope, p, r0, r1, fillRow);
        return;
    }
#endif
    ThickLineRaster::fillBodyScalar(plane, c, slope, paint);
}

} // namespace

void ThickLineRaster::fillBody(const Plane& plane, const Point (&c)[4], const float (&slope)[4],
                               const Paint& paint) {
    fillBodyOn(gWidest, plane, c, slope, paint);
}

void ThickLineRaster::fillBodyWith(Isa isa, const Plane& plane, const Point (&c)[4],
                                   const float (&slope)[4], const Paint& paint) {
    fillBodyOn(available(isa) ? isa : gWidest, plane, c, slope, paint);
}
