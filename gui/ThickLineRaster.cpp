#include "gui/ThickLineRaster.h"

#include <algorithm>
#include <cmath>

namespace {

// A row polygon's vertex: x in surface pixels, y from the row's top (0..1).
using Point = ThickLineRaster::Point;

// Where a nearly horizontal edge crosses a row line, its x may overflow; beyond 2^24 a float has
// no fractional pixels left, so no on-surface result depends on the exact value.
constexpr float kFarX = 16777216.0f;

// The first and one-past-last index of the cells that [lo, hi] touches, clipped to 0..count:
// floor and ceil taken and clamped in float, so no out-of-range value is converted. False when
// no cell is touched.
bool cellRange(float lo, float hi, int count, int& first, int& end) {
    const float f = std::max(std::floor(lo), 0.0f);
    const float e = std::min(std::ceil(hi), static_cast<float>(count));
    if (!(f < e)) return false;
    first = static_cast<int>(f);
    end = static_cast<int>(e);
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

inline int weightOf(float coverage, float opacity) {
    const float cover = coverage > 0.0f ? std::min(coverage, 1.0f) : 0.0f;
    const float k = cover * opacity * 65536.0f;
    if (!(k > 0.0f)) return 0;
    return k >= 65536.0f ? 65536 : static_cast<int>(k);
}

// One pixel's blue, green and red moved towards the paint by k / 65536; k <= 65536 keeps each
// between its old value and the paint's, and >> floors (arithmetic shift).
inline void blendPixel(std::uint8_t* pixel, const ThickLineRaster::Paint& paint, int k) {
    const int v[3] = {paint.blue, paint.green, paint.red};
    for (int ch = 0; ch < 3; ++ch) {
        const int old = pixel[ch];
        pixel[ch] = static_cast<std::uint8_t>(old + (((v[ch] - old) * k) >> 16));
    }
}

} // namespace

int ThickLineRaster::weight(float coverage, float opacity) {
    return weightOf(coverage, opacity);
}

void ThickLineRaster::fillBody(const Plane& plane, const Point (&c)[4], const float (&slope)[4],
                               const Paint& paint) {
    if (!plane.pixels) return;
    const Paint p = {std::clamp(paint.red, 0, 255), std::clamp(paint.green, 0, 255),
                     std::clamp(paint.blue, 0, 255), paint.opacity};
    const float minY = std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y));
    const float maxY = std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y));
    int r0 = 0, r1 = 0;
    if (!cellRange(minY, maxY, plane.height, r0, r1)) return;
    for (int r = r0; r < r1; ++r) {
        Point poly[8];
        const int n = clipToRow(c, slope, static_cast<float>(r), poly);
        if (n < 3) continue;
        float minX = poly[0].x, maxX = poly[0].x;
        for (int i = 1; i < n; ++i) {
            minX = std::min(minX, poly[i].x);
            maxX = std::max(maxX, poly[i].x);
        }
        int c0 = 0, c1 = 0;
        if (!cellRange(minX, maxX, plane.width, c0, c1)) continue;
        Edge edges[8];
        const int m = edgesOf(poly, n, edges);
        std::uint8_t* row = plane.pixels + static_cast<std::ptrdiff_t>(r) * plane.stride;
        for (int col = c0; col < c1; ++col) {
            const int k = weightOf(columnArea(edges, m, static_cast<float>(col)), p.opacity);
            if (k != 0) blendPixel(row + 4 * col, p, k);
        }
    }
}

void ThickLineRaster::fillRectangle(const Plane& plane, float left, float right, float top,
                                    float bottom, const Paint& paint) {
    if (!plane.pixels || !(left < right) || !(top < bottom)) return;
    const Paint p = {std::clamp(paint.red, 0, 255), std::clamp(paint.green, 0, 255),
                     std::clamp(paint.blue, 0, 255), paint.opacity};
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    if (!cellRange(top, bottom, plane.height, r0, r1)) return;
    if (!cellRange(left, right, plane.width, c0, c1)) return;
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
                if (weights[i] != 0) blendPixel(pixel, p, weights[i]);
        };
        edgeRow(r0);
        if (r1 - r0 > 2) {
            rowWeights(0.0f, 2.0f);
            const std::ptrdiff_t stride = plane.stride;
            std::uint8_t* first = plane.pixels + static_cast<std::ptrdiff_t>(r0 + 1) * stride;
            for (int i = 0; i < count; ++i) {
                const int k = weights[i];
                if (k == 0) continue;
                std::uint8_t* pixel = first + 4 * (run + i);
                for (int r = r0 + 1; r < r1 - 1; ++r, pixel += stride) blendPixel(pixel, p, k);
            }
        }
        if (r1 - r0 > 1) edgeRow(r1 - 1);
    }
}
