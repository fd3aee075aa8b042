#pragma once

// ThickLineRaster's pixel blends and its vector body routine, the latter written once over a lane
// type T: four float lanes of SSE2 in ThickLineRaster.cpp, eight of AVX2 in
// ThickLineRasterAvx2.cpp. Each lane does the plain routine's float operations for its pixel in
// the same order (no fused multiply-adds), so every path gives the plain routine's bytes. Included
// only by the per-path source files, after any target switch; everything here has internal
// linkage, so code built for one instruction set never stands in for another's.
//
// T provides V (float lanes) and I (int lanes), kLanes, and the lane operations used below, each
// one instruction of its set (min and max with SSE's operand rules). The standard headers
// (<cmath>, <cstdint>, <cstring>) and the intrinsics come from the including file, before its
// target switch.
#include "gui/PixelBlend16.h"
#include "gui/ThickLineBodyPaths.h"

namespace thicklinebody {
namespace {

using Plane = ThickLineRaster::Plane;
using Paint = ThickLineRaster::Paint;
using Point = ThickLineRaster::Point;

// Where a nearly horizontal edge crosses a row line, its x may overflow; beyond 2^24 a float has
// no fractional pixels left, so no on-surface result depends on the exact value.
constexpr float kFarX = 16777216.0f;

// One pixel's blue, green and red moved towards the paint by k / 65536; k <= 65536 keeps each
// between its old value and the paint's, and >> floors (arithmetic shift).
inline void blendPixel(std::uint8_t* pixel, const Paint& paint, int k) {
    const int v[3] = {paint.blue, paint.green, paint.red};
    for (int ch = 0; ch < 3; ++ch) {
        const int old = pixel[ch];
        pixel[ch] = static_cast<std::uint8_t>(old + (((v[ch] - old) * k) >> 16));
    }
}

// A run of blends of one weight in the log (in pieces of at most kMaxCount); a surface too
// large for the log's offsets overflows it.
inline void logBlend(const Plane& plane, const std::uint8_t* pixel, int count, int k) {
    using Log = ThickLineRaster::BlendLog;
    for (std::ptrdiff_t offset = pixel - plane.pixels; count > 0;) {
        if (offset > INT32_MAX) {
            plane.log->overflowed = true;
            return;
        }
        const int piece = count < Log::kMaxCount ? count : Log::kMaxCount;
        plane.log->add(static_cast<std::int32_t>(offset), piece, k);
        offset += static_cast<std::ptrdiff_t>(piece) * plane.stride;
        count -= piece;
    }
}

// blendPixel on a plane, also written to its log when it has one.
inline void put(const Plane& plane, std::uint8_t* pixel, const Paint& p, int k) {
    blendPixel(pixel, p, k);
    if (plane.log) logBlend(plane, pixel, 1, k);
}

#if defined(__SSE2__)
// The vector routine, for SSE2 and wider sets.

using pixelblend16::blendFour;
using pixelblend16::fourWeights;
using pixelblend16::loadWord;
using pixelblend16::storeWord;

// Four lanes' pixels, in chunks of M adjacent pixels (4, 2 or 1) starting at at[0 .. 4 / M - 1],
// blended by k (lane order: chunk by chunk, left to right) in one go.
template <int M> void blendChunks(std::uint8_t* const* at, __m128i k, __m128i paint) {
    __m128i pixels;
    if constexpr (M == 4) {
        pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[0]));
    } else if constexpr (M == 2) {
        pixels = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[0])),
                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[1])));
    } else {
        pixels = _mm_unpacklo_epi64(_mm_unpacklo_epi32(loadWord(at[0]), loadWord(at[1])),
                                    _mm_unpacklo_epi32(loadWord(at[2]), loadWord(at[3])));
    }
    const __m128i moved = blendFour(pixels, fourWeights(k), paint);
    if constexpr (M == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at[0]), moved);
    } else if constexpr (M == 2) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at[0]), moved);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at[1]), _mm_unpackhi_epi64(moved, moved));
    } else {
        storeWord(at[0], moved);
        storeWord(at[1], _mm_shuffle_epi32(moved, 1));
        storeWord(at[2], _mm_shuffle_epi32(moved, 2));
        storeWord(at[3], _mm_shuffle_epi32(moved, 3));
    }
}

// The rows of a group of lanes: where each row's first column is, and how many pixels it has
// from there to the surface's right side.
struct GroupRows {
    std::uint8_t* at[8]; // null: the row is not drawn
    int room[8];
};

// A group of lanes' weights for the column step j (row by row, `columns` lanes a row, taken four
// at a time in chunks of M adjacent pixels) put on their pixels, and logged lane by lane in that
// order. A chunk reaching past the surface's right side is read and written only where its
// weights are non-zero, one pixel at a time; a chunk with no weight at all is read from and
// written to a scratch pixel (its bytes would be unchanged anyway).
template <int Lanes, int Columns>
[[gnu::always_inline]] inline void putGroup(const Plane& plane, const Paint& p, __m128i paint,
                                            const int* weights, const GroupRows& g, int j) {
    constexpr int M = Columns < 4 ? Columns : 4;
    constexpr int kChunks = 4 / M;
    constexpr int lanes = Lanes, columns = Columns;
    alignas(16) std::uint8_t scratch[16];
    std::memset(scratch, 0, sizeof scratch);
    for (int q = 0; q < lanes; q += 4) {
        const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(weights + q));
        const int nonZero =
            ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(k, _mm_setzero_si128()))) & 15;
        if (nonZero == 0) continue;
        std::uint8_t* at[kChunks];
        bool whole = true;
        for (int n = 0; n < kChunks; ++n) {
            const int lane = q + n * M;
            const int row = lane / columns, offset = j + lane % columns;
            const bool fits = g.at[row] && g.room[row] >= offset + M;
            const bool idle = ((nonZero >> (n * M)) & ((1 << M) - 1)) == 0;
            at[n] = fits ? g.at[row] + 4 * offset : scratch;
            whole = whole && (fits || idle);
        }
        if (whole) blendChunks<M>(at, k, paint);
        if (whole && !plane.log) continue;
        for (int i = 0; i < 4; ++i) {
            if (!((nonZero >> i) & 1)) continue;
            const int lane = q + i;
            std::uint8_t* pixel = g.at[lane / columns] + 4 * (j + lane % columns);
            if (whole)
                logBlend(plane, pixel, 1, weights[lane]);
            else
                put(plane, pixel, p, weights[lane]);
        }
    }
}

template <class T> using VOf = typename T::V;

// Masks are all ones or all zeros a lane, so a blend by the sign bit selects as and-or would.
template <class T> VOf<T> select(VOf<T> mask, VOf<T> yes, VOf<T> no) {
    return T::select(mask, yes, no);
}
// The min and max are written with their arguments in the order that gives std::min, std::max
// and std::clamp's results exactly (T::min(b, a) is std::min(a, b)).
template <class T> VOf<T> clampV(VOf<T> v, VOf<T> lo, VOf<T> hi) {
    return T::max(lo, T::min(hi, v));
}
template <class T> VOf<T> notV(VOf<T> mask) {
    return T::bxor(mask, T::asFloat(T::seti(-1)));
}

// A body edge's part inside each lane's row: from a to b (row-relative y), its slope for the
// column sums, and whether it is an edge of the row polygon at all.
template <class T> struct RowSegment {
    VOf<T> ax, ay, bx, by, slope;
    VOf<T> present;  // the edge reaches the row
    VOf<T> sloped;   // present and a.x != b.x (vertical edges add nothing)
    VOf<T> startOut; // its start lies outside the row: a is a crossing (and a point of its own)
    VOf<T> endBelow; // its end lies below the row: the polygon goes on along the bottom line
};

// The contribution of the edge a -> b (y from the row's top) to the column [left, right]. With a
// finite slope, xs == a.x gives a.y + 0 * slope = a.y, already within 0..1, so the start needs no
// select; the end does (a.y + (b.x - a.x) * slope need not round to b.y).
template <class T>
VOf<T> trapezoid(const RowSegment<T>& g, VOf<T> left, VOf<T> right, VOf<T> zero, VOf<T> one) {
    using V = VOf<T>;
    const V xs = clampV<T>(g.ax, left, right), xe = clampV<T>(g.bx, left, right);
    const V ys = clampV<T>(T::add(g.ay, T::mul(T::sub(xs, g.ax), g.slope)), zero, one);
    const V ye = select<T>(T::eq(xe, g.bx), g.by,
                           clampV<T>(T::add(g.ay, T::mul(T::sub(xe, g.ax), g.slope)), zero, one));
    return T::mul(T::add(ys, ye), T::sub(xe, xs));
}

// Floor and ceiling to int of values within the int range.
template <class T> typename T::I floorToInt(VOf<T> v) {
    const typename T::I t = T::truncate(v);
    return T::iadd(t, T::asInt(T::gt(T::toFloat(t), v)));
}
template <class T> typename T::I ceilToInt(VOf<T> v) {
    const typename T::I t = T::truncate(v);
    return T::isub(t, T::asInt(T::lt(T::toFloat(t), v)));
}

// The lanes of one group of rows: the row polygon's edges in every lane's row, what the column
// sums need of them, and each lane's columns.
template <class T> struct RowGroup {
    using V = VOf<T>;
    using I = typename T::I;
    RowSegment<T> seg[4];
    V target[4];  // where the polygon reaches along the bottom line after edge e
    V firstLast;  // the first edge's start lies inside: its part closes the polygon
    I start, end; // each lane's first column and its row's end column
    I rowOk;      // the lane's row is drawn
    bool steep = false;
};

// The row polygons of rows top (one per lane, row-relative results): the vector form of the
// plain routine's row clip, edge by edge in edge order, with both sides of each branch computed
// and selected. An edge that misses a column adds an exact zero to the sums (the slopes being
// finite), which leaves |sum| unchanged.
template <class T>
[[gnu::always_inline]] inline void clipRows(const Point (&c)[4], const float (&slope)[4],
                                            VOf<T> top, VOf<T> inRange, typename T::I offsetOfLane,
                                            int width, RowGroup<T>& group) {
    using V = VOf<T>;
    using I = typename T::I;
    const V one = T::set(1.0f);
    const V farX = T::set(kFarX), nearX = T::set(-kFarX);
    const V inf = T::set(INFINITY), negInf = T::set(-INFINITY);
    const V bottom = T::add(top, one);
    V steep = T::set(0.0f);
    I points = T::seti(0);
    V minX = inf, maxX = negInf;
    for (int e = 0; e < 4; ++e) {
        const Point& sp = c[(e + 3) & 3];
        const Point& tp = c[e];
        const V sx = T::set(sp.x), sy = T::set(sp.y);
        const V tx = T::set(tp.x), ty = T::set(tp.y);
        const V k = T::set(slope[e]);
        // std::min and std::max's choices, written out: no library template is instantiated here.
        const V lowY = T::set(tp.y < sp.y ? tp.y : sp.y);
        const V highY = T::set(sp.y < tp.y ? tp.y : sp.y);
        RowSegment<T>& g = group.seg[e];
        // Not (lowY > bottom or highY < top); no value here is not a number.
        g.present = T::band(T::le(lowY, bottom), T::ge(highY, top));
        const V sAbove = T::lt(sy, top), tAbove = T::lt(ty, top);
        const V tBelow = T::gt(ty, bottom);
        g.startOut = T::bor(sAbove, T::gt(sy, bottom));
        const V endOut = T::bor(tAbove, tBelow);
        // The line a crossing lies on: top + 0 or top + 1 (= bottom, exactly).
        const V sLine = T::add(top, T::bandnot(sAbove, one));
        const V tLine = T::add(top, T::bandnot(tAbove, one));
        const V sCross = clampV<T>(T::add(sx, T::mul(T::sub(sLine, sy), k)), nearX, farX);
        const V tCross = clampV<T>(T::add(sx, T::mul(T::sub(tLine, sy), k)), nearX, farX);
        g.ax = select<T>(g.startOut, sCross, sx);
        g.ay = T::sub(select<T>(g.startOut, sLine, sy), top);
        g.bx = select<T>(endOut, tCross, tx);
        g.by = T::sub(select<T>(endOut, tLine, ty), top);
        g.slope = T::div(T::sub(g.by, g.ay), T::sub(g.bx, g.ax));
        g.sloped = T::bandnot(T::eq(g.ax, g.bx), g.present);
        const V magnitude = T::bandnot(T::set(-0.0f), g.slope);
        steep = T::bor(steep, T::bandnot(T::lt(magnitude, inf), g.sloped));
        g.endBelow = T::band(g.present, tBelow);
        // The row polygon's points: a crossing where the edge enters, and its end. Its x range
        // may take a as well where the edge starts inside: a is then the previous edge's end.
        const V entry = T::band(g.present, g.startOut);
        points = T::isub(points, T::asInt(g.present));
        points = T::isub(points, T::asInt(entry));
        minX = T::min(minX, select<T>(g.present, T::min(g.ax, g.bx), inf));
        maxX = T::max(maxX, select<T>(g.present, T::max(g.ax, g.bx), negInf));
    }
    // An edge narrower than a float step has an infinite slope, and a column it misses would get
    // 0 * infinity where the plain routine skips it: those rows go the plain way.
    group.steep = T::signs(T::band(steep, inRange)) != 0;
    if (group.steep) return;
    // Where an edge leaves through the bottom line, the polygon runs along it to the entry of the
    // next edge that reaches the row; along the top line it adds nothing (y = 0).
    for (int e = 0; e < 4; ++e) {
        const RowSegment<T>& n1 = group.seg[(e + 1) & 3];
        const RowSegment<T>& n2 = group.seg[(e + 2) & 3];
        const RowSegment<T>& n3 = group.seg[(e + 3) & 3];
        group.target[e] = select<T>(n1.present, n1.ax, select<T>(n2.present, n2.ax, n3.ax));
    }
    group.firstLast = notV<T>(group.seg[0].startOut);
    // Column limits are taken on values clamped to [-1, width + 1]: the same cells, and no
    // conversion out of range.
    const V lowest = T::set(-1.0f), highest = T::set(static_cast<float>(width) + 1.0f);
    I c0 = floorToInt<T>(clampV<T>(minX, lowest, highest));
    c0 = T::iand(c0, T::igt(c0, T::seti(0)));
    const I c1 = ceilToInt<T>(clampV<T>(maxX, lowest, highest));
    const I wide = T::igt(c1, T::seti(width));
    group.end = T::ior(T::iand(wide, T::seti(width)), T::iandnot(wide, c1));
    group.rowOk = T::iand(T::asInt(inRange), T::igt(points, T::seti(2)));
    group.start = T::iadd(c0, offsetOfLane);
}

// The weights of every lane's pixel in column col: the trapezoid sums of the row polygon's edges
// in polygon order, then weightOf lane by lane.
template <class T>
[[gnu::always_inline]] inline typename T::I columnWeights(const RowGroup<T>& group,
                                                          typename T::I col, VOf<T> opacity) {
    using V = VOf<T>;
    using I = typename T::I;
    const V zero = T::set(0.0f), one = T::set(1.0f);
    const V left = T::toFloat(col);
    const V right = T::add(left, one);
    V part[4];
    for (int e = 0; e < 4; ++e)
        part[e] = T::band(group.seg[e].sloped, trapezoid<T>(group.seg[e], left, right, zero, one));
    V sum = T::add(zero, T::bandnot(group.firstLast, part[0]));
    for (int e = 0; e < 4; ++e) {
        const RowSegment<T>& g = group.seg[e];
        const V xs = clampV<T>(g.bx, left, right);
        const V xe = clampV<T>(group.target[e], left, right);
        // (y_start + y_end) = 1 + 1 on the bottom line.
        const V two = T::add(one, one);
        sum = T::add(sum, T::band(g.endBelow, T::mul(two, T::sub(xe, xs))));
        if (e < 3) sum = T::add(sum, part[e + 1]);
    }
    sum = T::add(sum, T::band(group.firstLast, part[0]));
    const V full = T::set(65536.0f);
    const V area = T::mul(T::bandnot(T::set(-0.0f), sum), T::set(0.5f));
    const V cover = T::band(T::gt(area, zero), T::min(one, area));
    const V scaled = T::mul(T::mul(cover, opacity), full);
    // min(full, scaled) is 65536 from 65536 up (infinity included); not a number converts to
    // INT_MIN and is masked off with scaled <= 0.
    I k = T::truncate(T::min(full, scaled));
    k = T::iand(k, T::asInt(T::gt(scaled, zero)));
    return T::iand(k, T::iand(group.rowOk, T::ilt(col, group.end)));
}

// Rows r0 .. r1 - 1 of the body with the lanes laid out as rows of 2^ColumnShift columns; lanes go
// row by row, so a row's pixels of one column step are adjacent in memory and blended together.
template <class T, int ColumnShift>
void fillRowsIn(const Plane& plane, const Point (&c)[4], const float (&slope)[4], const Paint& p,
                int r0, int r1, RowFill plainRow) {
    using V = VOf<T>;
    using I = typename T::I;
    constexpr int kLanes = T::kLanes;
    constexpr int rowsPerGroup = kLanes >> ColumnShift;
    constexpr int columns = 1 << ColumnShift;
    const V opacity = T::set(p.opacity);
    const I lane = T::iota();
    const I rowOfLane = T::srl(lane, ColumnShift);
    const I offsetOfLane = T::iand(lane, T::seti(columns - 1));
    const __m128i paint = pixelblend16::paintLanes(p.red, p.green, p.blue);
    for (int rg = r0; rg < r1; rg += rowsPerGroup) {
        const V top = T::toFloat(T::iadd(rowOfLane, T::seti(rg)));
        const V inRange = T::asFloat(T::ilt(rowOfLane, T::seti(r1 - rg)));
        RowGroup<T> group;
        clipRows<T>(c, slope, top, inRange, offsetOfLane, plane.width, group);
        if (group.steep) {
            for (int r = rg; r < rg + rowsPerGroup && r < r1; ++r) plainRow(plane, c, slope, p, r);
            continue;
        }
        alignas(32) int first[kLanes], end[kLanes], ok[kLanes];
        T::storei(first, group.start);
        T::storei(end, group.end);
        T::storei(ok, group.rowOk);
        int steps = 0;
        GroupRows g;
        for (int row = 0; row < rowsPerGroup; ++row) {
            const int at = row * columns;
            if (rg + row >= r1) {
                g.at[row] = nullptr;
                g.room[row] = 0;
                continue;
            }
            g.at[row] =
                plane.pixels + static_cast<std::ptrdiff_t>(rg + row) * plane.stride + 4 * first[at];
            g.room[row] = plane.width - first[at];
            for (int i = at; i < at + columns; ++i)
                if (ok[i]) steps = steps > end[i] - first[i] ? steps : end[i] - first[i];
        }
        for (int j = 0; j < steps; j += columns) {
            alignas(32) int weights[kLanes];
            T::storei(weights, columnWeights<T>(group, T::iadd(group.start, T::seti(j)), opacity));
            putGroup<kLanes, columns>(plane, p, paint, weights, g, j);
        }
    }
}

// Rows r0 .. r1 - 1 of the body (on the surface; the paint clamped and logged). Bodies of few
// rows share the lanes out as rows by columns (two rows by four columns for the graph's short
// segments on eight lanes), so that one group of lanes covers the whole body.
template <class T>
void fillRows(const Plane& plane, const Point (&c)[4], const float (&slope)[4], const Paint& p,
              int r0, int r1, RowFill plainRow) {
    constexpr int kLanes = T::kLanes;
    const int rows = r1 - r0;
    if (rows > kLanes / 2)
        fillRowsIn<T, 0>(plane, c, slope, p, r0, r1, plainRow);
    else if (rows > kLanes / 4)
        fillRowsIn<T, 1>(plane, c, slope, p, r0, r1, plainRow);
    else if (kLanes == 4 || rows > kLanes / 8)
        fillRowsIn<T, 2>(plane, c, slope, p, r0, r1, plainRow);
    else
        fillRowsIn<T, (kLanes == 8 ? 3 : 2)>(plane, c, slope, p, r0, r1, plainRow);
}

#endif

} // namespace
} // namespace thicklinebody
