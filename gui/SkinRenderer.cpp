#include "gui/SkinRenderer.h"

#include "gui/CDIB.h"
#include "gui/SkinNoise.h"
#include "gui/SkinShading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Every caller lights the skin from straight above, slightly towards the viewer.
constexpr double kLightX = 0.0;
constexpr double kLightY = 0.9;
// The LED and the sphere take the light's depth against a unit a hair above 1.
constexpr double kDiscUnit = 1.00000001;
constexpr double kNoiseCoefficient = 0.1;

// The pixels of a surface as the renderers write them directly.
struct Plane {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    explicit operator bool() const { return pixels != nullptr && width > 0 && height > 0; }
    std::uint8_t* at(int x, int y) const {
        return pixels + static_cast<std::ptrdiff_t>(y) * stride +
               4 * static_cast<std::ptrdiff_t>(x);
    }
};

Plane planeOf(CDIB* surface) {
    Plane p;
    if (surface == nullptr || surface->pixels == nullptr) return p;
    p.width = static_cast<int>(surface->getWidth());
    p.height = static_cast<int>(surface->getHeight());
    p.stride = surface->stride;
    if (p.width > 0 && p.height > 0 && p.stride >= 4 * p.width) p.pixels = surface->pixels;
    return p;
}

// NaN gives 0.
double clamp01(double v) {
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

// A channel value 0..1 as its byte: c × 255 truncated.
std::uint8_t toByte(double c) {
    return static_cast<std::uint8_t>(clamp01(c) * 255.0);
}

void putColour(const Plane& p, int x, int y, std::uint8_t blue, std::uint8_t green,
               std::uint8_t red) {
    std::uint8_t* px = p.at(x, y);
    px[0] = blue;
    px[1] = green;
    px[2] = red;
}

double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

// X is +1 at the left edge and falls to the right, Y is +1 at the top and falls downwards.
double unitX(int j, int width) {
    return 1.0 - 2.0 * j / width;
}
double unitY(int i, int height) {
    return 1.0 - 2.0 * i / height;
}

// The panel's face: flat inside a deadband of width edge, a bevel beyond it, a tilt on top.
struct Panel {
    double xScale; // squeezes the bevel out of the horizontal direction (header)
    double edge;
    double tilt;
};

double deadband(double v, double edge) {
    if (v <= -edge) return v + edge;
    if (v >= edge) return v - edge;
    return 0.0;
}

SkinVector panelNormal(const Panel& panel, double sign, double unitx, double unity) {
    const double x = sign * unitx * panel.xScale;
    const double y = sign * unity;
    double a = deadband(x * (panel.edge + 1.0), panel.edge);
    double b = deadband(y * (panel.edge + 1.0), panel.edge);
    const double r2 = a * a + b * b;
    // Keeps the bevel short of vertical, so its depth stays real.
    constexpr double kSteepest = 0.95;
    if (r2 > kSteepest) {
        const double f = std::sqrt(kSteepest / r2);
        a *= f;
        b *= f;
    }
    const double c = std::sqrt(std::max(1.0 - a * a - b * b, 0.0));
    a += panel.tilt * x;
    b += panel.tilt * y;
    return SkinShading::normalised(a, b, c);
}

// Copies the w × h block at (bx, by) of the background into the surface, clipped to the
// background; pixels it does not reach are cleared, so a render never builds on the previous one.
// Without a background nothing is copied: the first pass then writes every pixel.
void copyBackground(const Plane& dst, CDIB* background, int bx, int by) {
    const Plane src = planeOf(background);
    if (!src) return;
    for (int i = 0; i < dst.height; ++i) {
        std::uint8_t* row = dst.at(0, i);
        std::memset(row, 0, static_cast<std::size_t>(dst.width) * 4);
        const long long sy = static_cast<long long>(by) + i;
        if (sy < 0 || sy >= src.height) continue;
        const long long first = std::max(0LL, -static_cast<long long>(bx));
        const long long last =
            std::min<long long>(dst.width, static_cast<long long>(src.width) - bx);
        if (first >= last) continue;
        std::memcpy(row + 4 * first, src.at(static_cast<int>(bx + first), static_cast<int>(sy)),
                    static_cast<std::size_t>(last - first) * 4);
    }
}

// One pass over a disc filling the square: (x, y) = scale × (X, Y), r² = x² + y². With a
// background only the disc is visited and its outer rim of width rimWidth (in r²) fades out;
// without one every pixel is visited at full coverage, and the pass decides what lies outside.
struct DiscPixel {
    int j = 0, i = 0;
    double x = 0.0, y = 0.0, r2 = 0.0;
    double coverage = 1.0;
    bool inside = false;
};

template <class Fn>
void forEachDiscPixel(const Plane& p, double scale, double rimWidth, bool hasBackground, Fn fn) {
    for (int i = 0; i < p.height; ++i) {
        for (int j = 0; j < p.width; ++j) {
            DiscPixel d;
            d.j = j;
            d.i = i;
            d.x = scale * unitX(j, p.width);
            d.y = scale * unitY(i, p.height);
            d.r2 = d.x * d.x + d.y * d.y;
            d.inside = d.r2 <= 1.0;
            if (!d.inside && hasBackground) continue;
            if (hasBackground && d.r2 > 1.0 - rimWidth) d.coverage = (1.0 - d.r2) / rimWidth;
            fn(d);
        }
    }
}

float toFloat(double v) {
    return static_cast<float>(v);
}

// Black splatted in a small cross and its diagonals around (px, py): a soft shadow of weight s.
void castShadow(CDIB* surface, double px, double py, double s) {
    const float fx = toFloat(px), fy = toFloat(py);
    const auto splat = [&](float x, float y, double opacity) {
        const float o = toFloat(opacity);
        surface->splatPointBlended(x, y, 0.0f, 0.0f, 0.0f, o, o, o);
    };
    const double diagonal = std::trunc(0.25 * s);
    splat(fx - 1, fy - 1, diagonal);
    splat(fx + 1, fy - 1, diagonal);
    splat(fx - 1, fy + 1, diagonal);
    splat(fx + 1, fy + 1, diagonal);
    const double axis = std::trunc(0.5 * s);
    splat(fx - 1, fy, axis);
    splat(fx + 1, fy, axis);
    splat(fx, fy - 1, axis);
    splat(fx, fy + 1, axis);
    splat(fx, fy, s);
}

void blendGrey(CDIB* surface, const DiscPixel& d, double value, double opacity) {
    const float v = toFloat(value), o = toFloat(opacity);
    surface->blendPixel(d.j, d.i, v, v, v, o, o, o);
}

// The shadow's offset: a fraction of the width along the light.
constexpr double kShadowReach = 0.15;

// The pixels of a disc render, filled with the background beneath them when there is one.
struct DiscCanvas {
    Plane plane;
    bool hasBackground = false;
};

DiscCanvas prepareDisc(CDIB* surface, CDIB* background, int backgroundX, int backgroundY) {
    DiscCanvas c;
    c.plane = planeOf(surface);
    c.hasBackground = static_cast<bool>(planeOf(background));
    if (c.plane) copyBackground(c.plane, background, backgroundX, backgroundY);
    return c;
}

// The shadow a disc casts, shifted along the light by a fraction of the width; height(z²) is
// the dome's height term at a pixel. Only pixels of the disc cast shadow.
template <class Height>
void shadowPass(CDIB* surface, const DiscCanvas& c, double scale, double rim,
                const SkinVector& light, Height height) {
    const double shiftX = kShadowReach * c.plane.width * light.x;
    const double shiftY = kShadowReach * c.plane.width * light.y;
    forEachDiscPixel(c.plane, scale, rim, c.hasBackground, [&](const DiscPixel& d) {
        if (!d.inside) return;
        const double s = std::min(d.coverage * 255.0 * height(1.0 - d.r2) * 0.3, 255.0) * 0.35;
        castShadow(surface, d.j + shiftX, d.i + shiftY, s);
    });
}

} // namespace

namespace SkinRenderer {

void renderHeader(CDIB* surface) {
    const Plane p = planeOf(surface);
    if (!p) return;
    const SkinShading shading(kLightX, kLightY, 1.0, SkinShading::kPanel);
    const Panel panel{0.01, 0.2, 0.1};
    for (int i = 0; i < p.height; ++i) {
        for (int j = 0; j < p.width; ++j) {
            const SkinVector n = panelNormal(panel, 1.0, unitX(j, p.width), unitY(i, p.height));
            const SkinShade sh = shading.shade(n);
            const std::uint8_t v = toByte(0.1 + 0.4 * clamp01(sh.nl) + 0.4 * sh.spec);
            putColour(p, j, i, v, v, v);
        }
    }
}

void renderPlinth(CDIB* surface, int invert, float edge, float tilt, float lightX, float lightY) {
    const Plane p = planeOf(surface);
    if (!p) return;
    const SkinShading shading(lightX, lightY, 1.0, SkinShading::kPanel);
    const Panel panel{1.0, finiteOr(edge, 0.0), finiteOr(tilt, 0.0)};
    const double sign = invert != 0 ? -1.0 : 1.0;
    SkinNoise<double> noise(kNoiseCoefficient);
    for (int i = 0; i < p.height; ++i) {
        for (int j = 0; j < p.width; ++j) {
            const SkinVector n = panelNormal(panel, sign, unitX(j, p.width), unitY(i, p.height));
            const SkinShade sh = shading.shade(n);
            const double spec = 0.1 * sh.spec;
            const double nl = clamp01(sh.nl);
            const double grain = 0.1 * noise.next();
            putColour(p, j, i, toByte(0.225 + 0.45 * nl + spec + grain),
                      toByte(0.15 + 0.3 * nl + spec + grain),
                      toByte(0.05 + 0.1 * nl + spec + grain));
        }
    }
}

void renderLED(CDIB* surface, int lit, CDIB* background, int backgroundX, int backgroundY,
               unsigned colour) {
    const DiscCanvas c = prepareDisc(surface, background, backgroundX, backgroundY);
    if (!c.plane) return;
    const SkinShading shading(kLightX, kLightY, kDiscUnit, SkinShading::kLens);
    const double rim = 10.0 / c.plane.width;
    constexpr double kLensScale = 1.8;

    // Bezel: a dish two thirds of the width across.
    forEachDiscPixel(c.plane, -1.5, rim, c.hasBackground, [&](const DiscPixel& d) {
        const double opacity = d.coverage * 255.0;
        if (!d.inside) return blendGrey(surface, d, 0.0, opacity);
        const double z = std::sqrt(1.0 - d.r2);
        const SkinShade sh = shading.shade(SkinShading::normalised(d.x, d.y, 3.0 * z * z * z));
        blendGrey(surface, d, clamp01(sh.nl + sh.spec) * 255.0, opacity);
    });

    // The lens's shadow on the bezel.
    shadowPass(surface, c, kLensScale, rim, shading.light(),
               [](double z2) { return std::sqrt(z2); });

    // Lens: a glass dome, coloured when lit.
    const double red = static_cast<double>(colour & 0xFFu) / 256.0;
    const double green = static_cast<double>((colour >> 8) & 0xFFu) / 256.0;
    const double blue = static_cast<double>((colour >> 16) & 0xFFu) / 256.0;
    forEachDiscPixel(c.plane, kLensScale, rim, c.hasBackground, [&](const DiscPixel& d) {
        const float opacity = toFloat(d.coverage * 0.8 * 255.0);
        if (!d.inside) {
            surface->blendPixel(d.j, d.i, 0.0f, 0.0f, 0.0f, opacity, opacity, opacity);
            return;
        }
        const double z = std::sqrt(1.0 - d.r2);
        const SkinShade sh = shading.shade(SkinShading::normalised(d.x, d.y, z * z));
        // The glass's highlight is raised once for the lens and once more in the mix, so that it
        // stays white over a saturated colour.
        const double spec = 1.5 * sh.spec;
        const double diffuse = lit != 0 ? 0.7 * sh.nl + 0.3 : 0.0;
        const auto channel = [&](double base) {
            return toFloat(clamp01(base * diffuse + 1.5 * spec) * 255.0);
        };
        surface->blendPixel(d.j, d.i, channel(red), channel(green), channel(blue), opacity, opacity,
                            opacity);
    });
}

void renderSphere(CDIB* surface, float value, CDIB* background, int backgroundX, int backgroundY,
                  double lightX, double lightY) {
    const DiscCanvas c = prepareDisc(surface, background, backgroundX, backgroundY);
    if (!c.plane) return;
    const Plane& p = c.plane;
    const SkinShading shading(lightX, lightY, kDiscUnit, SkinShading::kPanel);
    const double rim = 5.0 / p.width;
    constexpr double kScale = 1.7;

    shadowPass(surface, c, kScale, rim, shading.light(), [](double z2) { return 8.0 * z2 * z2; });

    forEachDiscPixel(p, kScale, rim, c.hasBackground, [&](const DiscPixel& d) {
        const double opacity = d.coverage * 255.0;
        if (!d.inside) return blendGrey(surface, d, 0.0, opacity);
        const double z2 = 1.0 - d.r2;
        const SkinShade sh = shading.shade(SkinShading::normalised(d.x, d.y, 8.0 * z2 * z2));
        blendGrey(surface, d, clamp01(1.5 * sh.nl + 0.7 * sh.spec) * 255.0, opacity);
    });

    // The pointer: five runs of black splats, two soft pairs either side and the core on top,
    // turned from the lower left (0) over the top (0.5) to the lower right (1). A value past
    // either end stops there; one that is not a number points at 0.
    const double turn = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0);
    const double theta = (45.0 + 270.0 * turn) * (3.14159265358979323846 / 180.0);
    const double sn = std::sin(theta), cs = std::cos(theta);
    const double cx = p.width / 2 - 0.05 * p.width * sn;
    const double cy = p.height / 2 + 0.05 * p.width * cs;
    struct Run {
        double across; // offset across the pointer, in pixels
        float opacity;
    };
    const Run runs[] = {
        {-1.5, 128.0f}, {1.5, 128.0f}, {-0.5, 128.0f}, {0.5, 128.0f}, {0.0, 255.0f}};
    const int first = static_cast<int>(0.1 * p.width);
    const int end = static_cast<int>(0.27 * p.width);
    for (const Run& run : runs) {
        const double sign = run.across < 0.0 ? -1.0 : 1.0;
        const double ox = sign * std::fabs(run.across * cs);
        const double oy = -sign * std::fabs(run.across * sn);
        for (int k = first; k < end; ++k) {
            surface->splatPoint(toFloat(cx - k * sn + ox), toFloat(cy + k * cs + oy), 0.0f, 0.0f,
                                0.0f, run.opacity, run.opacity, run.opacity);
        }
    }
}

void renderGroove(CDIB* surface, float ramp, float base, float wallWeight, float rimWeight,
                  float rimExponent, float noiseWeight, float noiseCoefficient, float flatness) {
    const Plane p = planeOf(surface);
    if (!p) return;
    const float invSqrt5 = 1.0f / std::sqrt(5.0f);
    const float invSqrt3 = 1.0f / std::sqrt(3.0f);
    SkinNoise<float> noise(noiseCoefficient);
    for (int i = 0; i < p.height; ++i) {
        const float y = 2.0f * static_cast<float>(i) / static_cast<float>(p.height) - 1.0f;
        for (int j = 0; j < p.width; ++j) {
            const float x = 2.0f * static_cast<float>(j) / static_cast<float>(p.width) - 1.0f;
            const float t = std::min(1.0f, ramp * (1.0f - std::max(std::fabs(x), std::fabs(y))));
            const float z = std::pow(t, flatness * 0.5f);
            const float wall = std::sqrt(std::max(1.0f - z * z, 0.0f));
            float nx = 0.0f, ny = 0.0f;
            if (std::fabs(x) > std::fabs(y))
                nx = x > 0.0f ? wall : -wall;
            else
                ny = y > 0.0f ? wall : -wall;
            const float length = std::sqrt(nx * nx + ny * ny + z * z);
            float nz = z;
            if (length > 0.0f) {
                nx /= length;
                ny /= length;
                nz /= length;
            }
            const float d = std::clamp((nx + ny + 2.0f * nz) * invSqrt5, 0.0f, 1.0f);
            const float e = std::max((ny + nz) * invSqrt3, 0.0f);
            const float n = noise.next();
            const float v =
                (rimWeight * std::pow(d, rimExponent) + wallWeight * e + base + noiseWeight * n) *
                255.0f;
            const auto g = static_cast<std::uint8_t>(v > 0.0f ? std::min(v, 255.0f) : 0.0f);
            putColour(p, j, i, g, g, g);
        }
    }
}

} // namespace SkinRenderer
