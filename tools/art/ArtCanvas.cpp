/*
 * Paints colours held as doubles from 0 to 255 onto an Image. Shapes, text and pasted surfaces all
 * end in blend, which clips and mixes one pixel, while line goes straight to the surface's own
 * thick-line routine. Curved edges get their smoothness from roundRectCoverage, whose fraction
 * scales the opacity. Text reads the fonts through one shared pointer, so setFonts has to run
 * before any width or text call. Nothing here writes the image's alpha plane.
 */
#include "tools/art/ArtCanvas.h"

#include "gui/BitmapFont.h"
#include "gui/HsvColour.h"
#include "platform/kit/KitFontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace art {

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
std::uint32_t word(Rgb c) {
    // Clamping comes before the rounding, so 255 becomes 255.5 and truncates back to 255 without
    // spilling into the next byte. {255, 168, 52} packs to 0x34A8FF.
    auto q = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    return q(c.r) | (q(c.g) << 8) | (q(c.b) << 16);
}
Rgb bandColour(int band) {
    float r = 0, g = 0, b = 0;
    hsvToRgb(r, g, b, static_cast<float>(band * 30), 0.62f, 0.96f);
    return {r * 255.0, g * 255.0, b * 255.0};
}

void blend(Image& im, int x, int y, Rgb c, double a) {
    // Pixels outside the image are dropped here, which lets callers paint past an edge without
    // checking.
    if (x < 0 || y < 0 || x >= im.w || y >= im.h || a <= 0.0) return;
    a = std::min(a, 1.0);
    // The surface takes opacity on a 0 to 255 scale, once per channel; the three are equal here.
    const float o = static_cast<float>(a * 255.0);
    im.dib->blendPixel(x, y, static_cast<float>(c.r), static_cast<float>(c.g),
                       static_cast<float>(c.b), o, o, o);
}
void fill(Image& im, int x, int y, int w, int h, Rgb c, double a) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) blend(im, i, j, c, a);
}
void vgradient(Image& im, int x, int y, int w, int h, Rgb top, Rgb bottom) {
    // Dividing by h - 1 puts the exact bottom colour on the last row: with 25 rows, row 12 gets t
    // = 0.5. A single row takes the top colour and avoids 0 / 0.
    for (int j = 0; j < h; ++j)
        fill(im, x, y + j, w, 1, mix(top, bottom, h > 1 ? j / double(h - 1) : 0));
}

// Coverage of a rounded rectangle at pixel (i, j), 4 x 4 samples.
static double roundRectCoverage(double x, double y, double w, double h, double r, int i, int j) {
    int in = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double px = i + (sx + 0.5) / 4.0, py = j + (sy + 0.5) / 4.0;
            if (px < x || py < y || px > x + w || py > y + h) continue;
            // (cx, cy) is the nearest point of the rectangle shrunk by r on each side. Along a
            // straight edge the distance to it is at most r, so only the corners are cut. The
            // clamp needs w and h to be at least 2 * r.
            const double cx = std::clamp(px, x + r, x + w - r),
                         cy = std::clamp(py, y + r, y + h - r);
            if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r) ++in;
        }
    return in / 16.0;
}
void roundRect(Image& im, double x, double y, double w, double h, double r, Rgb top, Rgb bottom,
               double a) {
    // The inclusive end catches a fractional right or bottom edge; pixels with no coverage fall
    // out in blend.
    for (int j = static_cast<int>(y); j <= static_cast<int>(y + h); ++j)
        for (int i = static_cast<int>(x); i <= static_cast<int>(x + w); ++i) {
            const double t = h > 1 ? std::clamp((j + 0.5 - y) / h, 0.0, 1.0) : 0.0;
            blend(im, i, j, mix(top, bottom, t), a * roundRectCoverage(x, y, w, h, r, i, j));
        }
}
void box(Image& im, double x, double y, double w, double h, double r, Rgb top, Rgb bottom,
         Rgb outline) {
    // The outline is a full shape, and the face painted over it one pixel further in leaves a
    // one-pixel ring. The inner radius shrinks with it, from 3 to 2 for example, to keep the ring
    // even at the corners.
    roundRect(im, x, y, w, h, r, outline, outline);
    roundRect(im, x + 1, y + 1, w - 2, h - 2, std::max(r - 1, 0.5), top, bottom);
    fill(im, static_cast<int>(x + r), static_cast<int>(y + 1), static_cast<int>(w - 2 * r), 1,
         {255, 255, 255}, 0.10);
}
void well(Image& im, int x, int y, int w, int h, Rgb face) {
    fill(im, x, y, w, h, {6, 7, 9});
    fill(im, x + 1, y + 1, w - 2, h - 2, face);
    // This light row lies just below the rectangle, so a well takes h + 1 rows.
    fill(im, x, y + h, w, 1, {255, 255, 255}, 0.07);
}
void disc(Image& im, double cx, double cy, double r, Rgb c, double a) {
    // A disc is a rounded square whose radius is half its side.
    for (int j = static_cast<int>(cy - r - 1); j <= static_cast<int>(cy + r + 1); ++j)
        for (int i = static_cast<int>(cx - r - 1); i <= static_cast<int>(cx + r + 1); ++i)
            blend(im, i, j, c, a * roundRectCoverage(cx - r, cy - r, 2 * r, 2 * r, r, i, j));
}
void line(Image& im, double x0, double y0, double x1, double y1, double width, Rgb c, double a) {
    im.dib->drawThickLine(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                          static_cast<float>(y1), static_cast<float>(width), static_cast<int>(c.r),
                          static_cast<int>(c.g), static_cast<int>(c.b), static_cast<float>(a));
}

namespace {
// Not owned: the fonts must outlive all drawing.
const ArtFonts* gFonts = nullptr;
} // namespace

void setFonts(const ArtFonts* fonts) {
    gFonts = fonts;
}

int kitWidth(const char* s) {
    return gFonts->kit->stringWidth(s);
}
int smallWidth(const char* s) {
    return gFonts->small->getStringWidth(s);
}
void kitText(Image& im, int x, int baseline, const char* s, Rgb c, double a) {
    for (const char* p = s; *p; ++p) {
        // The cast keeps bytes from 0x80 up from becoming negative glyph numbers.
        const KitGlyph& g = gFonts->kit->glyph(static_cast<unsigned char>(*p));
        // top counts rows from the baseline up to the glyph's first row, and left shifts it from
        // the pen position.
        for (int j = 0; j < g.height; ++j)
            for (int i = 0; i < g.width; ++i)
                blend(im, x + g.left + i, baseline - g.top + j, c,
                      a * g.coverage[j * g.width + i] / 255.0);
        x += g.advance;
    }
}
void kitCentred(Image& im, int cx, int cy, const char* s, Rgb c, double a) {
    const int asc = gFonts->kit->ascent();
    kitText(im, cx - kitWidth(s) / 2, cy + (asc - 3) / 2 + 1, s, c, a);
}
// Ink from the strip's light pixels.
void smallText(Image& im, int x, int y, const char* s, Rgb c, double a) {
    Image ink(std::max(smallWidth(s) + 2, 1), 9);
    // The text is drawn in white on a scratch image and one colour byte is then read as opacity,
    // so the strip can appear in any colour c.
    gFonts->small->drawString(*ink.dib, 0, 0, s, 0xffffff);
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < ink.w; ++i) blend(im, x + i, y + j, c, a * ink.px(i, j)[1] / 255.0);
}
void smallCentred(Image& im, int cx, int cy, const char* s, Rgb c, double a) {
    // Starting 4 rows up centres the 9-row cell, which covers cy - 4 to cy + 4.
    smallText(im, cx - smallWidth(s) / 2, cy - 4, s, c, a);
}
void label(Image& im, int cx, int cy, int room, const char* s, Rgb c, double a) {
    if (kitWidth(s) <= room)
        kitCentred(im, cx, cy, s, c, a);
    else
        smallCentred(im, cx, cy, s, c, a);
}

void paste(Image& im, const CDIB& src, int x, int y, double a) {
    for (int j = 0; j < src.getHeight(); ++j)
        for (int i = 0; i < src.getWidth(); ++i) {
            // Surface bytes run blue, green, red, hence the reversed indices; the fourth byte is
            // ignored.
            const std::uint8_t* s = src.pixels + j * src.stride + 4 * i;
            blend(im, x + i, y + j, {double(s[2]), double(s[1]), double(s[0])}, a);
        }
}

} // namespace art
