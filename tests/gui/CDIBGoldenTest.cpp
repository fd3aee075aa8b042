#include "gui/CDIB.h"
#include "gui/HsvColour.h"

#include "tests/gui/SurfaceProbe.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

unsigned channel(unsigned rgb, int shift) {
    return (rgb >> shift) & 255u;
}

// sin(j pi / 16) from square roots alone (half-angle formulas), the same bits on every platform.
float sine16(int j) {
    const float c4 = std::sqrt(0.5f);
    const float c2 = std::sqrt((1 + c4) / 2), c6 = std::sqrt((1 - c4) / 2);
    const float c1 = std::sqrt((1 + c2) / 2), c3 = std::sqrt((1 + c6) / 2);
    const float c5 = std::sqrt((1 - c6) / 2), c7 = std::sqrt((1 - c2) / 2);
    const float cosines[9] = {1, c1, c2, c3, c4, c5, c6, c7, 0}; // cos(k pi / 16), k = 0 .. 8
    const int k = ((j % 32) + 32) % 32;                          // sin(k pi / 16), k = 0 .. 31
    const float magnitude = cosines[k % 16 <= 8 ? 8 - k % 16 : k % 16 - 8];
    return k < 16 ? magnitude : -magnitude;
}

TEST(CDIBGolden, FanOfThickLines) {
    // Twenty-four lines from one corner over a quarter turn, widths 0.5 to 4, section colours,
    // opacities 1 down to 0.3: every slope class of the general case, the two special cases at
    // the ends of the sweep, and overlaps blended in 16.16.
    CDIB s(96, 64);
    surfaceprobe::fill(s, 30, 24, 18, 255);
    for (int i = 0; i < 24; ++i) {
        // Directions from the rational parametrisation of the circle (u = tan of half the
        // angle), so the image needs no library sine and is the same on every platform.
        const float u = static_cast<float>(i) / 23.0f;
        const float c = (1 - u * u) / (1 + u * u), sn = 2 * u / (1 + u * u);
        const float x1 = 4.5f + 88.0f * c, y1 = 59.5f - 56.0f * sn;
        const unsigned rgb = hsvToColour(static_cast<float>(i) * 15.0f, 1, 1);
        const float width = 0.5f + static_cast<float>(i % 8) * 0.5f;
        const float opacity = 1.0f - static_cast<float>(i % 3) * 0.35f;
        s.drawThickLine(4.5f, 59.5f, x1, y1, width, int(channel(rgb, 0)), int(channel(rgb, 8)),
                        int(channel(rgb, 16)), opacity);
    }
    EXPECT_TRUE(matchesGolden("pixels-line-fan", s.pixels, 96, 64, s.stride));
}

TEST(CDIBGolden, GraphLikeMixOfPrimitives) {
    // What the response graph asks of the surface, in small: grid lines of width 0.5, filled
    // bands as vertical lines at quarter opacity, an outline of short segments of width 1, a
    // sum of width 2, a handle disc with its ring, thin frame lines and a Bresenham tick row.
    const int w = 120, h = 60;
    const float fw = 120, fh = 60;
    CDIB s(w, h);
    surfaceprobe::fill(s, 20, 16, 12, 255);
    for (int x = 10; x < w; x += 20)
        s.drawThickLine(float(x), 0, float(x), fh - 1, 0.5f, 90, 90, 90, 0.6f);
    for (int y = 0; y < h; y += 15)
        s.drawThickLine(0, float(y), fw, float(y), 0.5f, 90, 90, 90, 0.6f);
    float previousBand = 0, previousSum = 0;
    for (int x = 0; x < w; ++x) {
        const float fx = static_cast<float>(x);
        const float t = static_cast<float>(x) / fw;
        const float d = (t - 0.4f) * 8.0f;
        const float band = 18.0f / (1.0f + d * d);
        const float sum = band - 10.0f * t;
        const float yb = fh * 0.5f - band, ys = fh * 0.5f - sum;
        s.drawThickLine(fx + 0.5f, fh * 0.5f, fx + 0.5f, yb, 1, 0, 255, 0, 0.25f);
        if (x > 0) {
            s.drawThickLine(fx - 0.5f, fh * 0.5f - previousBand, fx + 0.5f, yb, 1, 0, 255, 0, 0.5f);
            s.drawThickLine(fx - 1, fh * 0.5f - previousSum, fx, ys, 2, 255, 255, 255, 1);
        }
        previousBand = band;
        previousSum = sum;
    }
    const float cx = 48.5f, cy = 12.5f, r = 6;
    for (int k = 0; k < int(r); ++k) {
        const float half = std::sqrt(r * r - float(k * k));
        s.drawThickLine(cx - half, cy + float(k), cx + half, cy + float(k), 1, 0, 255, 0, 1);
        s.drawThickLine(cx - half, cy - float(k), cx + half, cy - float(k), 1, 0, 255, 0, 1);
    }
    float px = cx, py = cy + r;
    for (int j = 1; j <= 32; ++j) {
        const float nx = cx + r * sine16(j), ny = cy + r * sine16(j + 8);
        s.drawThickLine(px, py, nx, ny, (r - 2) / 2, 0, 0, 0, 1);
        px = nx;
        py = ny;
    }
    s.drawThinLine(0, 0, fw - 1, 0);
    s.drawThinLine(0, fh - 1, fw, fh - 1);
    s.drawThinLine(0, 0, 0, fh);
    s.drawThinLine(fw - 2, 0, fw - 2, fh);
    for (int x = 4; x < w - 4; x += 3)
        s.drawLine(x, h - 6, x, h - 4, hsvToColour(static_cast<float>(x) * 3, 1, 1));
    EXPECT_TRUE(matchesGolden("pixels-graph-mix", s.pixels, w, h, s.stride));
}

} // namespace
