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

TEST(CDIBGolden, FanOfThickLines) {
    // Twenty-four lines from one corner over a quarter turn, widths 0.5 to 4, section colours,
    // opacities 1 down to 0.3: every slope class of the general case, the two special cases at
    // the ends of the sweep, and overlaps blended in 16.16.
    CDIB s(96, 64);
    surfaceprobe::fill(s, 30, 24, 18, 255);
    for (int i = 0; i < 24; ++i) {
        const float angle = static_cast<float>(i) * 1.5707964f / 23.0f;
        const float x1 = 4.5f + 88.0f * std::cos(angle), y1 = 59.5f - 56.0f * std::sin(angle);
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
        const float band = 18.0f * std::exp(-40.0f * (t - 0.4f) * (t - 0.4f));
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
        const float a = static_cast<float>(j) * 6.2831855f / 32.0f;
        const float nx = cx + r * std::sin(a), ny = cy + r * std::cos(a);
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
