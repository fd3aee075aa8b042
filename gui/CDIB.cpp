#include "gui/CDIB.h"

#include "gui/ThickLineRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

namespace {

// Surfaces are widget-sized; a larger request is a fault of its caller and gets no pixels
// rather than an allocation the process may not survive.
constexpr int kMaxSide = 32768;
constexpr std::size_t kMaxBytes = std::size_t{1} << 28;

// End points farther than this outside a surface are moved along their line to this distance
// before drawing, so no coordinate's size can cost time or overflow. It exceeds half the largest
// thick-line width (clamped to it below) and the diagonal of the largest surface, so no
// on-surface pixel changes. (The move is computed in double: for end points beyond about 1e20
// on both sides of the surface the visible part is placed only approximately.)
constexpr double kFar = 131072.0;

bool finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// A colour result limited to 0..255 (not a number: 0) and truncated to a byte.
std::uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;
    return static_cast<std::uint8_t>(std::min(v, 255.0f));
}

// Shortens the segment to the part inside the surface grown by kFar on every side (Liang and
// Barsky, in double); an end point inside stays exactly as it was. False when nothing is inside.
bool clipFarSlow(float& x0, float& y0, float& x1, float& y1, int width, int height) {
    const double lo[2] = {-kFar, -kFar};
    const double hi[2] = {width + kFar, height + kFar};
    const double p0[2] = {x0, y0}, p1[2] = {x1, y1};
    bool inside = true;
    for (int a = 0; a < 2; ++a)
        inside = inside && p0[a] >= lo[a] && p0[a] <= hi[a] && p1[a] >= lo[a] && p1[a] <= hi[a];
    if (inside) return true;
    double t0 = 0.0, t1 = 1.0;
    for (int a = 0; a < 2; ++a) {
        const double d = p1[a] - p0[a];
        const double p[2] = {-d, d}, q[2] = {p0[a] - lo[a], hi[a] - p0[a]};
        for (int s = 0; s < 2; ++s) {
            if (p[s] == 0.0) {
                if (q[s] < 0.0) return false;
                continue;
            }
            const double r = q[s] / p[s];
            if (p[s] < 0.0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
        }
    }
    if (t0 > t1) return false;
    if (t0 > 0.0) {
        x0 = static_cast<float>(p0[0] + t0 * (p1[0] - p0[0]));
        y0 = static_cast<float>(p0[1] + t0 * (p1[1] - p0[1]));
    }
    if (t1 < 1.0) {
        x1 = static_cast<float>(p0[0] + t1 * (p1[0] - p0[0]));
        y1 = static_cast<float>(p0[1] + t1 * (p1[1] - p0[1]));
    }
    return true;
}

// clipFar's common case first, inlined, in float: the bounds are exact in float, so these
// comparisons decide as the double ones would.
inline bool clipFar(float& x0, float& y0, float& x1, float& y1, int width, int height) {
    const float farF = static_cast<float>(kFar);
    const float right = static_cast<float>(width) + farF,
                bottom = static_cast<float>(height) + farF;
    if (x0 >= -farF && x0 <= right && x1 >= -farF && x1 <= right && y0 >= -farF && y0 <= bottom &&
        y1 >= -farF && y1 <= bottom)
        return true;
    return clipFarSlow(x0, y0, x1, y1, width, height);
}

// The four bilinear weights of a splat at (x, y) on pixels (ix, iy) .. (ix + 1, iy + 1), each
// channel blended as new = (1 - w a / 255) old + w v', v' = v (plain) or (a / 255) v (blended).
void splat(std::uint8_t* pixels, int stride, int width, int height, float x, float y,
           const float (&value)[3], const float (&opacity)[3], bool weighted) {
    // Tested in float, so that no coordinate outside the surface is converted to int.
    if (!(x >= 0.0f && x < static_cast<float>(width - 1))) return;
    if (!(y >= 0.0f && y < static_cast<float>(height - 1))) return;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float w[4] = {(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy};
    const int dx[4] = {0, 1, 0, 1}, dy[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        std::uint8_t* p =
            pixels + static_cast<std::ptrdiff_t>(iy + dy[i]) * stride + 4 * (ix + dx[i]);
        for (int c = 0; c < 3; ++c) {
            const float old = p[c];
            const float add = weighted ? w[i] * (opacity[c] / 255.0f) * value[c] : w[i] * value[c];
            p[c] = toByte((1.0f - w[i] * opacity[c] / 255.0f) * old + add);
        }
    }
}

} // namespace

CDIB::CDIB(int resourceNumber) : CBitmap(CResourceDescription(resourceNumber)) {
    const std::uint8_t* image = getPixels();
    const int w = getWidth(), h = getHeight();
    // Read before the hand-over, which forgets it: an opaque image keeps drawing by whole rows.
    const bool allOpaque = isOpaque();
    std::uint8_t* copy = nullptr;
    if (image && w > 0 && h > 0) {
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        copy = new (std::nothrow) std::uint8_t[bytes];
        if (copy) std::memcpy(copy, image, bytes);
    }
    adoptPixels(copy, w, h, 0, allOpaque);
}

CDIB::CDIB(int surfaceWidth, int surfaceHeight) : CBitmap(surfaceWidth, surfaceHeight) {
    std::uint8_t* memory = nullptr;
    if (surfaceWidth > 0 && surfaceHeight > 0 && surfaceWidth <= kMaxSide &&
        surfaceHeight <= kMaxSide) {
        const std::size_t bytes =
            static_cast<std::size_t>(surfaceWidth) * static_cast<std::size_t>(surfaceHeight) * 4;
        if (bytes <= kMaxBytes) memory = new (std::nothrow) std::uint8_t[bytes]();
    }
    adoptPixels(memory, surfaceWidth, surfaceHeight, 1);
}

CDIB::~CDIB() {
    std::uint8_t* memory = pixels;
    adoptPixels(nullptr, 0, 0, 0);
    delete[] memory;
}

void CDIB::adoptPixels(std::uint8_t* memory, int w, int h, std::int32_t owns, bool allOpaque) {
    setPixelHandle(memory, w, h, allOpaque);
    pixels = memory;
    stride = memory ? 4 * w : 0;
    ownsSection = memory ? owns : 0;
}

void CDIB::splatPoint(float x, float y, float red, float green, float blue, float opacityBlue,
                      float opacityGreen, float opacityRed) {
    if (!pixels || !finite({x, y, red, green, blue, opacityBlue, opacityGreen, opacityRed})) return;
    const float lastTop = static_cast<float>(getHeight() - 2);
    if (y > lastTop) y = lastTop;
    splat(pixels, stride, getWidth(), getHeight(), x, y, {blue, green, red},
          {opacityBlue, opacityGreen, opacityRed}, false);
}

void CDIB::splatPointBlended(float x, float y, float red, float green, float blue,
                             float opacityBlue, float opacityGreen, float opacityRed) {
    if (!pixels || !finite({x, y, red, green, blue, opacityBlue, opacityGreen, opacityRed})) return;
    splat(pixels, stride, getWidth(), getHeight(), x, y, {blue, green, red},
          {opacityBlue, opacityGreen, opacityRed}, true);
}

void CDIB::blendPixel(int x, int y, float red, float green, float blue, float opacityBlue,
                      float opacityGreen, float opacityRed) {
    if (!pixels || x < 0 || y < 0 || x >= getWidth() || y >= getHeight()) return;
    if (!finite({red, green, blue, opacityBlue, opacityGreen, opacityRed})) return;
    const float value[3] = {blue, green, red};
    const float opacity[3] = {opacityBlue, opacityGreen, opacityRed};
    std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + 4 * x;
    for (int c = 0; c < 3; ++c) {
        const float a = opacity[c] / 255.0f;
        p[c] = toByte((1.0f - a) * static_cast<float>(p[c]) + a * value[c]);
    }
}

void CDIB::drawThinLine(float x0, float y0, float x1, float y1) {
    if (!pixels || !finite({x0, y0, x1, y1})) return;
    if (!clipFar(x0, y0, x1, y1, getWidth(), getHeight())) return;
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    const int n = std::max(static_cast<int>(length + 1.5f), 1);
    for (int k = 0; k < n; ++k) {
        const float t = static_cast<float>(k), count = static_cast<float>(n);
        splatPoint(x0 + t * dx / count, y0 + t * dy / count, 17, 40, 54, 255, 255, 255);
    }
}

void CDIB::drawThickLine(float x0, float y0, float x1, float y1, float lineWidth, int red,
                         int green, int blue, float opacity) {
    if (!pixels || !finite({x0, y0, x1, y1, lineWidth, opacity}) || !(lineWidth > 0.0f)) return;
    lineWidth = std::min(lineWidth, static_cast<float>(kFar));
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (!clipFar(x0, y0, x1, y1, getWidth(), getHeight())) return;
    const float dx = x1 - x0, dy = y1 - y0;
    const ThickLineRaster::Plane plane = {pixels, getWidth(), getHeight(), stride, blendLog};
    // The axis-aligned cases as drawThickVerticalLine and drawThickHorizontalLine draw them, with
    // their checks already made here (y0 <= y1).
    const float half = lineWidth * 0.5f;
    if (dx == 0.0f) {
        ThickLineRaster::fillRectangle(plane, x0 - half, x0 + half, y0, y1,
                                       {red, green, blue, opacity});
        return;
    }
    if (dy == 0.0f) {
        ThickLineRaster::fillRectangle(plane, std::min(x0, x1), std::max(x0, x1), y0 - half,
                                       y0 + half, {red, green, blue, opacity});
        return;
    }
    float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) length = 0.001f;
    const float s = (lineWidth * 0.5f) / length;
    const float hx = dx * s, hy = dy * s;
    const ThickLineRaster::Point corners[4] = {
        {x0 + hy, y0 - hx}, {x0 - hy, y0 + hx}, {x1 - hy, y1 + hx}, {x1 + hy, y1 - hx}};
    // Edges end at corners 0..3: a long side, an end, a long side, an end.
    const float along = dx / dy, across = -dy / dx;
    const float slopes[4] = {along, across, along, across};
    ThickLineRaster::fillBody(plane, corners, slopes, {red, green, blue, opacity});
}

void CDIB::drawThickVerticalLine(float x, float yTop, float yBottom, float lineWidth, int red,
                                 int green, int blue, float opacity) {
    if (!pixels || !finite({x, yTop, yBottom, lineWidth, opacity}) || !(lineWidth > 0.0f)) return;
    if (yTop > yBottom) std::swap(yTop, yBottom);
    const float half = lineWidth * 0.5f;
    ThickLineRaster::fillRectangle({pixels, getWidth(), getHeight(), stride, blendLog}, x - half,
                                   x + half, yTop, yBottom, {red, green, blue, opacity});
}

void CDIB::drawThickHorizontalLine(float xLeft, float xRight, float y, float lineWidth, int red,
                                   int green, int blue, float opacity) {
    if (!pixels || !finite({xLeft, xRight, y, lineWidth, opacity}) || !(lineWidth > 0.0f)) return;
    if (xLeft > xRight) std::swap(xLeft, xRight);
    const float half = lineWidth * 0.5f;
    ThickLineRaster::fillRectangle({pixels, getWidth(), getHeight(), stride, blendLog}, xLeft,
                                   xRight, y - half, y + half, {red, green, blue, opacity});
}

void CDIB::drawColumnBars(int firstColumn, int count, const float* tops, float bottom, int red,
                          int green, int blue, float opacity) {
    if (!pixels || !tops || count <= 0 || !finite({bottom, opacity})) return;
    // Off the surface a column's rectangle [x, x + 1] stays off it however x + 0.5 rounds (the
    // rounding is monotone and the edges are whole), so only the columns on it are visited; for
    // those, x + 0.5 -+ 0.5 is exact.
    const std::int64_t begin = std::max<std::int64_t>(firstColumn, 0);
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{firstColumn} + count, getWidth());
    constexpr int kChunk = 64;
    float top[kChunk], low[kChunk];
    for (std::int64_t chunk = begin; chunk < end; chunk += kChunk) {
        const int n = static_cast<int>(std::min<std::int64_t>(kChunk, end - chunk));
        const float* from = tops + (chunk - firstColumn);
        // drawThickLine's own steps for a vertical line: not-a-number ends draw nothing, the
        // ends in order, the far clip (which keeps x, the line having no width in x).
        for (int i = 0; i < n; ++i) {
            float x0 = static_cast<float>(chunk + i) + 0.5f, x1 = x0;
            float y0 = from[i], y1 = bottom;
            top[i] = low[i] = 0.0f;
            if (!std::isfinite(y0)) continue;
            if (y0 > y1) std::swap(y0, y1);
            if (!clipFar(x0, y0, x1, y1, getWidth(), getHeight())) continue;
            top[i] = y0;
            low[i] = y1;
        }
        ThickLineRaster::fillColumns({pixels, getWidth(), getHeight(), stride, blendLog},
                                     static_cast<int>(chunk), n, top, low,
                                     {red, green, blue, opacity});
    }
}

void CDIB::drawLine(int x0, int y0, int x1, int y1, unsigned colour) {
    if (!pixels) return;
    // 64-bit throughout: no difference of two ints can overflow.
    std::int64_t ax = x0, ay = y0, bx = x1, by = y1;
    const bool steep = std::llabs(by - ay) > std::llabs(bx - ax);
    if (steep) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const std::int64_t dx = bx - ax, dy = std::llabs(by - ay);
    const std::int64_t ystep = ay < by ? 1 : -1;
    const std::int64_t majorEnd = steep ? getHeight() : getWidth();
    const std::int64_t minorEnd = steep ? getWidth() : getHeight();
    std::int64_t error = dx / 2, y = ay, x = ax;
    if (x < 0) {
        // Skips the steps before the surface in one go: after k steps the error has taken
        // m = ceil((k dy - dx / 2) / dx) carries and stays in 0 .. dx - 1.
        // Kept below 2^63 for any two ints: k < 2^32, dy < 2^32.
        if (bx < 0) return;
        const std::int64_t k = -x, q = k * dy - error;
        const std::int64_t m = q <= 0 ? 0 : q / dx + (q % dx != 0 ? 1 : 0);
        x = 0;
        y += ystep * m;
        error = q <= 0 ? -q : (q % dx == 0 ? 0 : dx - q % dx);
    }
    const std::uint8_t b = static_cast<std::uint8_t>(colour >> 16);
    const std::uint8_t g = static_cast<std::uint8_t>(colour >> 8);
    const std::uint8_t r = static_cast<std::uint8_t>(colour);
    for (const std::int64_t last = std::min(bx, majorEnd - 1); x <= last; ++x) {
        if (y >= 0 && y < minorEnd) {
            const std::int64_t px = steep ? y : x, py = steep ? x : y;
            std::uint8_t* p = pixels + py * stride + 4 * px;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
        error -= dy;
        if (error < 0) {
            y += ystep;
            error += dx;
        }
    }
}
