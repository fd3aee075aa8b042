// Draws the editor's bitmaps into resources/ with the toolkit's own drawing code: page
// backgrounds, lit band sheets, slider handles, band buttons, top-bar buttons and menus, preset
// buttons, the knob strip, the page indicator, the preferences page and the product picture.
//
//   artgen RESDIR OUTDIR             writes every image into OUTDIR (reads the fonts from RESDIR)
//   artgen --check RESDIR DIR        exits 1 unless DIR holds exactly what a fresh run writes
//   artgen --preview RESDIR OUTDIR   also composes each full page with its bitmaps in place
//
// Everything is integer or single-threaded double arithmetic with fixed seeds, and the PNG writer
// stores no time, text or gamma, so a run gives the same bytes every time.
#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/HsvColour.h"
#include "gui/SkinRenderer.h"
#include "platform/kit/KitFontAtlas.h"
#include "platform/kit/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    double r, g, b;
};
constexpr Rgb kPage{21, 24, 29};
constexpr Rgb kPanel{30, 34, 41};
constexpr Rgb kPanelLight{38, 43, 51};
constexpr Rgb kEdgeDark{10, 12, 15};
constexpr Rgb kText{214, 219, 226};
constexpr Rgb kTextDim{122, 131, 145};
constexpr Rgb kAmber{255, 168, 52};
constexpr Rgb kCyan{86, 196, 236};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
std::uint32_t word(Rgb c) {
    auto q = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    return q(c.r) | (q(c.g) << 8) | (q(c.b) << 16);
}
// A section's colour: hue band * 30 degrees, softened for a dark panel.
Rgb bandColour(int band) {
    float r = 0, g = 0, b = 0;
    hsvToRgb(r, g, b, static_cast<float>(band * 30), 0.62f, 0.96f);
    return {r * 255.0, g * 255.0, b * 255.0};
}

// An image under construction: a kit surface plus its own alpha plane (the kit's primitives
// never touch alpha).
struct Image {
    std::unique_ptr<CDIB> dib;
    std::vector<float> alpha;
    int w = 0, h = 0;
    Image(int width, int height)
        : dib(std::make_unique<CDIB>(width, height)),
          alpha(static_cast<std::size_t>(width * height), 1.0f), w(width), h(height) {}
    std::uint8_t* px(int x, int y) const { return dib->pixels + y * dib->stride + 4 * x; }
};

void blend(Image& im, int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= im.w || y >= im.h || a <= 0.0) return;
    a = std::min(a, 1.0);
    const float o = static_cast<float>(a * 255.0);
    im.dib->blendPixel(x, y, static_cast<float>(c.r), static_cast<float>(c.g),
                       static_cast<float>(c.b), o, o, o);
}
void fill(Image& im, int x, int y, int w, int h, Rgb c, double a = 1.0) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) blend(im, i, j, c, a);
}
void vgradient(Image& im, int x, int y, int w, int h, Rgb top, Rgb bottom) {
    for (int j = 0; j < h; ++j)
        fill(im, x, y + j, w, 1, mix(top, bottom, h > 1 ? j / double(h - 1) : 0));
}

// Coverage of a rounded rectangle at pixel (i, j), 4 x 4 samples.
double roundRectCoverage(double x, double y, double w, double h, double r, int i, int j) {
    int in = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double px = i + (sx + 0.5) / 4.0, py = j + (sy + 0.5) / 4.0;
            if (px < x || py < y || px > x + w || py > y + h) continue;
            const double cx = std::clamp(px, x + r, x + w - r),
                         cy = std::clamp(py, y + r, y + h - r);
            if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r) ++in;
        }
    return in / 16.0;
}
void roundRect(Image& im, double x, double y, double w, double h, double r, Rgb top, Rgb bottom,
               double a = 1.0) {
    for (int j = static_cast<int>(y); j <= static_cast<int>(y + h); ++j)
        for (int i = static_cast<int>(x); i <= static_cast<int>(x + w); ++i) {
            const double t = h > 1 ? std::clamp((j + 0.5 - y) / h, 0.0, 1.0) : 0.0;
            blend(im, i, j, mix(top, bottom, t), a * roundRectCoverage(x, y, w, h, r, i, j));
        }
}
// A bevelled box: dark outline, face gradient, a one-pixel light line under the top edge.
void box(Image& im, double x, double y, double w, double h, double r, Rgb top, Rgb bottom,
         Rgb outline = kEdgeDark) {
    roundRect(im, x, y, w, h, r, outline, outline);
    roundRect(im, x + 1, y + 1, w - 2, h - 2, std::max(r - 1, 0.5), top, bottom);
    fill(im, static_cast<int>(x + r), static_cast<int>(y + 1), static_cast<int>(w - 2 * r), 1,
         {255, 255, 255}, 0.10);
}
// An inset well: dark face, light lower edge.
void well(Image& im, int x, int y, int w, int h, Rgb face = {12, 14, 17}) {
    fill(im, x, y, w, h, {6, 7, 9});
    fill(im, x + 1, y + 1, w - 2, h - 2, face);
    fill(im, x, y + h, w, 1, {255, 255, 255}, 0.07);
}
void disc(Image& im, double cx, double cy, double r, Rgb c, double a = 1.0) {
    for (int j = static_cast<int>(cy - r - 1); j <= static_cast<int>(cy + r + 1); ++j)
        for (int i = static_cast<int>(cx - r - 1); i <= static_cast<int>(cx + r + 1); ++i)
            blend(im, i, j, c, a * roundRectCoverage(cx - r, cy - r, 2 * r, 2 * r, r, i, j));
}
void line(Image& im, double x0, double y0, double x1, double y1, double width, Rgb c,
          double a = 1.0) {
    im.dib->drawThickLine(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                          static_cast<float>(y1), static_cast<float>(width), static_cast<int>(c.r),
                          static_cast<int>(c.g), static_cast<int>(c.b), static_cast<float>(a));
}

// Text: the kit face (11 px) or the 7-px glyph strip.
struct Fonts {
    std::unique_ptr<KitFontAtlas> kit;
    std::unique_ptr<CDIB> stripSurface;
    std::unique_ptr<BitmapFont> small;
};
Fonts* gFonts = nullptr;

int kitWidth(const char* s) {
    return gFonts->kit->stringWidth(s);
}
int smallWidth(const char* s) {
    return gFonts->small->getStringWidth(s);
}
// The kit face with its baseline at y.
void kitText(Image& im, int x, int baseline, const char* s, Rgb c, double a = 1.0) {
    for (const char* p = s; *p; ++p) {
        const KitGlyph& g = gFonts->kit->glyph(static_cast<unsigned char>(*p));
        for (int j = 0; j < g.height; ++j)
            for (int i = 0; i < g.width; ++i)
                blend(im, x + g.left + i, baseline - g.top + j, c,
                      a * g.coverage[j * g.width + i] / 255.0);
        x += g.advance;
    }
}
void kitCentred(Image& im, int cx, int cy, const char* s, Rgb c, double a = 1.0) {
    const int asc = gFonts->kit->ascent();
    kitText(im, cx - kitWidth(s) / 2, cy + (asc - 3) / 2 + 1, s, c, a);
}
// The glyph strip with its 9-px cell top at y (ink from the strip's light pixels).
void smallText(Image& im, int x, int y, const char* s, Rgb c, double a = 1.0) {
    Image ink(std::max(smallWidth(s) + 2, 1), 9);
    gFonts->small->drawString(*ink.dib, 0, 0, s, 0xffffff);
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < ink.w; ++i) blend(im, x + i, y + j, c, a * ink.px(i, j)[1] / 255.0);
}
void smallCentred(Image& im, int cx, int cy, const char* s, Rgb c, double a = 1.0) {
    smallText(im, cx - smallWidth(s) / 2, cy - 4, s, c, a);
}
// The larger face where it fits the width, else the strip.
void label(Image& im, int cx, int cy, int room, const char* s, Rgb c, double a = 1.0) {
    if (kitWidth(s) <= room)
        kitCentred(im, cx, cy, s, c, a);
    else
        smallCentred(im, cx, cy, s, c, a);
}

// A surface of a renderer copied in at (x, y).
void paste(Image& im, const CDIB& src, int x, int y, double a = 1.0) {
    for (int j = 0; j < src.getHeight(); ++j)
        for (int i = 0; i < src.getWidth(); ++i) {
            const std::uint8_t* s = src.pixels + j * src.stride + 4 * i;
            blend(im, x + i, y + j, {double(s[2]), double(s[1]), double(s[0])}, a);
        }
}
// ---------------------------------------------------------------------------------------------
// Widgets

void groove(Image& im, int x, int y, int w, int h) {
    CDIB g(w, h);
    SkinRenderer::renderGroove(&g, 3.0f, 0.25f, 0.5f, 0.6f, 4.0f, 0.05f, 0.9f, 1.0f);
    fill(im, x - 1, y - 1, w + 2, h + 2, {0, 0, 0}, 0.8);
    paste(im, g, x, y, 0.55);
    fill(im, x, y, w, h, {8, 9, 11}, 0.45);
}
void vSliderTrack(Image& im, int x, int y, int w, int h) {
    groove(im, x + w / 2 - 2, y + 6, 4, h - 12);
    for (int k = 0; k <= 10; ++k) {
        const int ty = y + 8 + (h - 16) * k / 10;
        const int len = (k % 5 == 0) ? 5 : 3;
        fill(im, x + 1, ty, len, 1, kTextDim, 0.6);
        fill(im, x + w - 1 - len, ty, len, 1, kTextDim, 0.6);
    }
}
void hSliderTrack(Image& im, int x, int y, int w, int h, int ticks) {
    groove(im, x + 7, y + h / 2 - 2, w - 14, 4);
    for (int k = 0; k <= ticks; ++k) {
        const int tx = x + 7 + (w - 15) * k / ticks;
        const int len = (k % (ticks / 2) == 0) ? 4 : 2;
        fill(im, tx, y + h - 1 - len, 1, len, kTextDim, 0.6);
    }
}
void panel(Image& im, int x, int y, int w, int h) {
    roundRect(im, x, y, w, h, 4, {8, 9, 11}, {8, 9, 11});
    roundRect(im, x + 1, y + 1, w - 2, h - 2, 3, kPanelLight, kPanel);
}

// Names of the nine sections by sheet column (second high-pass first).
const int kColumnBand[9] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
const char* const kColumnName[9] = {"HP2", "HP", "1", "2", "3", "4", "5", "6", "LP"};

// The sheet columns' frame: light and lit both draw it, so the lit image covers exactly.
void sheetColumn(Image& im, int x, int y, int w, int h, int band, bool lit) {
    const Rgb c = bandColour(band);
    const Rgb top = lit ? mix(kPanelLight, c, 0.16) : kPanel;
    const Rgb bottom = lit ? mix(kPanel, c, 0.10) : scale(kPanel, 0.92);
    roundRect(im, x + 1, y + 1, w - 2, h - 2, 4, lit ? scale(c, 0.55) : kEdgeDark,
              lit ? scale(c, 0.35) : kEdgeDark);
    roundRect(im, x + 2, y + 2, w - 4, h - 4, 3, top, bottom);
    fill(im, x + 5, y + 2, w - 10, 2, c, lit ? 0.9 : 0.35);
}
void sheets(Image& im, int x, int y, int w, int h, bool lit) {
    for (int n = 0; n < 9; ++n) sheetColumn(im, x + 58 * n, y, 58, h, kColumnBand[n], lit);
    if (w > 9 * 58) fill(im, x + 9 * 58, y, w - 9 * 58, h, kPage);
}

// Row labels to the left of the sheets, right-aligned at x.
void rowLabels(Image& im, int x, int y, const int* rows, int count, int dy,
               const char* const* names) {
    for (int k = 0; k < count; ++k) {
        const int tw = smallWidth(names[k]);
        smallText(im, x - tw, y + rows[k] + dy, names[k], kTextDim);
    }
}

// ---------------------------------------------------------------------------------------------
// Pages

const char* const kRowNames[4] = {"GAIN", "FREQ", "Q", "SHIFT"};
const char* const kRowNames2[4] = {"", "", "RES", "ORDER"};

void topBar(Image& im) {
    vgradient(im, 0, 0, 760, 25, {46, 51, 60}, {28, 31, 37});
    fill(im, 0, 0, 760, 1, {255, 255, 255}, 0.10);
    fill(im, 0, 24, 760, 1, kEdgeDark);
    kitText(im, 10, 17, "SOLVANTA", kText);
    const int w = kitWidth("SOLVANTA");
    kitText(im, 16 + w, 17, "nine-band parametric equaliser", kTextDim);
    for (int sx : {325, 411, 578, 718}) fill(im, sx, 4, 1, 17, kEdgeDark, 0.8);
}

// The graph, its sliders and the meter column shared by pages 0 and 1.
void graphArea(Image& im) {
    panel(im, 36, 33, 576, 287);
    well(im, 62, 39, 527, 251);
    vSliderTrack(im, 43, 40, 19, 256);
    vSliderTrack(im, 587, 40, 19, 256);
    hSliderTrack(im, 61, 292, 527, 23, 20);
    smallCentred(im, 52, 308, "SCALE", kTextDim);
    smallCentred(im, 596, 308, "OUT", kTextDim);
    panel(im, 617, 33, 139, 331);
    well(im, 643, 39, 97, 247);
    well(im, 643, 294, 97, 15, {16, 19, 23});
    kitText(im, 668, 328, "Meter Pre", kText);
    kitText(im, 668, 353, "Auto Listen", kText);
}
void presetArea(Image& im, int x, int y, int h, int musicalityY) {
    panel(im, x - 2, y - 6, 158, h + 12);
    const int labelY = musicalityY >= 62 ? y + musicalityY - 5 : y + musicalityY + 28;
    smallCentred(im, x + 77, labelY, "MUSICALITY", kTextDim);
    hSliderTrack(im, x + 2, y + musicalityY, 150, 23, 10);
}
void bandArea(Image& im, int y, int sheetY, int sheetH, const int* rows, int rowCount, int dy) {
    fill(im, 58, y - 3, 530, 36, {8, 9, 11}, 0.6);
    sheets(im, 61, sheetY, 522, sheetH, false);
    if (sheetH > 100) {
        rowLabels(im, 56, sheetY, rows, rowCount, dy, kRowNames);
        rowLabels(im, 56, sheetY + 10, rows, rowCount, dy, kRowNames2);
    } else {
        static const char* const oneLine[4] = {"GAIN", "FREQ", "Q, RES", "SHIFT,ORD"};
        rowLabels(im, 56, sheetY, rows, rowCount, dy, oneLine);
    }
}

void pageFull(Image& im, bool knobs) {
    fill(im, 0, 0, im.w, im.h, kPage);
    topBar(im);
    graphArea(im);
    if (knobs) {
        static const int rows[4] = {8, 71, 134, 198};
        bandArea(im, 331, 365, 265, rows, 4, 11);
        presetArea(im, 602, 373, 85, 62);
        panel(im, 634, 521, 87, 37);
    } else {
        static const int rows[4] = {10, 29, 48, 67};
        bandArea(im, 331, 365, 86, rows, 4, 2);
        presetArea(im, 602, 373, 85, 57);
    }
}
void pageKnobs(Image& im) {
    fill(im, 0, 0, im.w, im.h, kPage);
    topBar(im);
    static const int rows[4] = {8, 71, 134, 198};
    bandArea(im, 30, 64, 265, rows, 4, 11);
    panel(im, 617, 29, 139, 32);
    kitText(im, 668, 49, "Auto Listen", kText);
    presetArea(im, 602, 73, 223, 62);
    const char* names[3] = {"OUTPUT GAIN", "SCALE", "FREQ SHIFT"};
    const int ys[3] = {108, 154, 200};
    for (int k = 0; k < 3; ++k) {
        smallCentred(im, 602 + 77, 73 + ys[k] - 5, names[k], kTextDim);
        hSliderTrack(im, 604, 73 + ys[k], 150, 23, 10);
    }
}

// ---------------------------------------------------------------------------------------------
// Controls

// Top-bar button: frame 0 off (or released), frame 1 on (or pressed).
Image topButton(int w, const char* text, Rgb onColour, bool kick) {
    Image im(w, 50);
    for (int f = 0; f < 2; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, w, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y, w, 1, {255, 255, 255}, 0.10);
        fill(im, 0, y + 24, w, 1, kEdgeDark);
        const bool on = f == 1;
        if (kick && on) {
            box(im, 1, y + 4, w - 2, 18, 3, {26, 29, 35}, {34, 38, 45}, scale(kCyan, 0.6));
            label(im, w / 2, y + 13 + 1, w - 6, text, kCyan);
        } else if (on) {
            box(im, 1, y + 4, w - 2, 18, 3, mix({60, 66, 76}, onColour, 0.45),
                mix({40, 45, 53}, onColour, 0.30), scale(onColour, 0.35));
            label(im, w / 2, y + 13, w - 6, text, mix(onColour, {255, 255, 255}, 0.55));
        } else {
            box(im, 1, y + 4, w - 2, 18, 3, {62, 68, 79}, {42, 47, 55});
            label(im, w / 2, y + 13, w - 6, text, kText, 0.85);
        }
    }
    return im;
}
// The clip light: a lens in the bar, dark or red.
Image clipLight() {
    Image im(11, 50);
    for (int f = 0; f < 2; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, 11, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y + 24, 11, 1, kEdgeDark);
        box(im, 1, y + 4, 9, 17, 2, f ? Rgb{255, 96, 80} : Rgb{70, 22, 22},
            f ? Rgb{200, 30, 26} : Rgb{44, 14, 14});
        if (f) fill(im, 3, y + 6, 5, 2, {255, 255, 255}, 0.35);
    }
    return im;
}
void downArrow(Image& im, double cx, double cy, Rgb c) {
    for (int k = 0; k < 3; ++k)
        fill(im, static_cast<int>(cx) - 2 + k, static_cast<int>(cy) + k, 5 - 2 * k, 1, c);
}
// Option menu sprite: one 25-px row per entry; the second column shows the open menu.
Image menuSprite(int w, const std::vector<const char*>& entries) {
    int widest = 0;
    for (const char* e : entries) widest = std::max(widest, kitWidth(e));
    Image im(2 * w, 25 * static_cast<int>(entries.size()));
    for (int col = 0; col < 2; ++col)
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const int x = col * w, y = 25 * static_cast<int>(e);
            vgradient(im, x, y, w, 25, {46, 51, 60}, {28, 31, 37});
            fill(im, x, y + 24, w, 1, kEdgeDark);
            const bool open = col == 1;
            box(im, x + 1, y + 4, w - 2, 18, 3, open ? Rgb{30, 34, 40} : Rgb{22, 25, 30},
                open ? Rgb{36, 40, 47} : Rgb{30, 34, 40}, open ? scale(kCyan, 0.6) : kEdgeDark);
            const bool arrow = w >= widest + 18;
            const int room = w - (arrow ? 14 : 6);
            const char* t = std::strcmp(entries[e], "-") == 0 ? "" : entries[e];
            if (*t)
                label(im, x + 3 + room / 2, y + 13, room, t, open ? kCyan : kText);
            else
                fill(im, x + 6, y + 12, w - 12, 1, open ? kCyan : kTextDim, 0.7);
            if (arrow) downArrow(im, x + w - 8, y + 12, open ? kCyan : kTextDim);
        }
    return im;
}
Image copyToMenu(int w) {
    Image im(w, 50);
    for (int f = 0; f < 2; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, w, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y + 24, w, 1, kEdgeDark);
        box(im, 1, y + 4, w - 2, 18, 3, f ? Rgb{30, 34, 40} : Rgb{62, 68, 79},
            f ? Rgb{36, 40, 47} : Rgb{42, 47, 55}, f ? scale(kCyan, 0.6) : kEdgeDark);
        label(im, w / 2 - 4, y + 13, w - 14, "Copy to", f ? kCyan : kText);
        downArrow(im, w - 8, y + 12, f ? kCyan : kTextDim);
    }
    return im;
}
// Little pictures of the three pages: the full page, the graph page, the knob page.
void pageIcon(Image& im, double x, double y, int page, Rgb c) {
    if (page != 2) {
        const double h = page == 0 ? 3.0 : 6.0;
        for (int k = 0; k < 8; ++k) {
            const double t0 = k / 8.0, t1 = (k + 1) / 8.0;
            const double y0 = y + h - h * std::sin(t0 * 3.1415927),
                         y1 = y + h - h * std::sin(t1 * 3.1415927);
            line(im, x + t0 * 14, y0 + 0.5, x + t1 * 14, y1 + 0.5, 1.1, c);
        }
    }
    if (page != 1) {
        const double dy = page == 0 ? 6.0 : 3.5;
        for (int k = 0; k < 3; ++k) disc(im, x + 2.5 + 4.5 * k, y + dy, 1.6, c);
    }
}
// Page indicator: each frame shows the pages its two zones lead to (top half, bottom half).
Image pageIndicator() {
    Image im(26, 75);
    const int zones[3][2] = {{2, 1}, {0, 1}, {2, 0}};
    for (int f = 0; f < 3; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, 26, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y + 24, 26, 1, kEdgeDark);
        for (int half = 0; half < 2; ++half) {
            box(im, 0, y + 1 + 12 * half, 26, 11, 2, {62, 68, 79}, {42, 47, 55});
            pageIcon(im, 6, y + 3 + 12 * half, zones[f][half], kText);
        }
    }
    return im;
}
// The bypass button: a power sign, amber while bypassed.
Image bypassButton() {
    Image im(31, 50);
    for (int f = 0; f < 2; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, 31, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y, 31, 1, {255, 255, 255}, 0.10);
        fill(im, 0, y + 24, 31, 1, kEdgeDark);
        const Rgb c = f ? mix(kAmber, {255, 255, 255}, 0.3) : kText;
        if (f)
            box(im, 1, y + 4, 29, 18, 3, mix({60, 66, 76}, kAmber, 0.45),
                mix({40, 45, 53}, kAmber, 0.30), scale(kAmber, 0.35));
        else
            box(im, 1, y + 4, 29, 18, 3, {62, 68, 79}, {42, 47, 55});
        const double cx = 15.5, cy = y + 13.5, r = 5.0;
        for (int k = 0; k < 24; ++k) {
            const double a0 = -1.0 + 5.28 * k / 24.0, a1 = -1.0 + 5.28 * (k + 1) / 24.0;
            line(im, cx + r * std::sin(a0 + 0.2), cy - r * std::cos(a0 + 0.2),
                 cx + r * std::sin(a1 + 0.2), cy - r * std::cos(a1 + 0.2), 1.5, c);
        }
        line(im, cx, cy - 7.0, cx, cy - 1.0, 1.6, c);
    }
    return im;
}

// Small toggle with a lamp (pre/post, auto-listen): frame 0 off, frame 1 on.
Image lampToggle() {
    Image im(21, 44);
    for (int f = 0; f < 2; ++f) {
        const int y = 22 * f;
        fill(im, 0, y, 21, 22, kPanel);
        box(im, 0, y, 21, 22, 3, {62, 68, 79}, {40, 45, 53});
        CDIB led(13, 13);
        CDIB bg(13, 13);
        for (int j = 0; j < 13; ++j)
            for (int i = 0; i < 13; ++i) {
                std::uint8_t* p = bg.pixels + j * bg.stride + 4 * i;
                p[0] = 50, p[1] = 45, p[2] = 40;
            }
        SkinRenderer::renderLED(&led, f, &bg, 0, 0, word(kAmber));
        paste(im, led, 4, y + 4);
        if (f) {
            disc(im, 10.5, y + 10.5, 8.0, kAmber, 0.10);
            disc(im, 10.5, y + 10.5, 3.2, mix(kAmber, {255, 255, 255}, 0.4), 0.9);
        } else {
            disc(im, 10.5, y + 10.5, 3.2, {70, 46, 16}, 0.9);
        }
    }
    return im;
}

// Band buttons: nine 58-px columns; rows: bypassed, active, and the same with the alternate type.
void filterIcon(Image& im, double x, double y, int shape, Rgb c) {
    // shape: 0 high-pass, 1 low-pass, 2 low shelf, 3 bell, 4 notch, 5 high shelf
    auto f = [shape](double t) -> double {
        // y grows downwards: 0.3 is the pass band, 1 the stop band
        switch (shape) {
        case 0:
            return t < 0.5 ? 0.3 + (0.5 - t) * 2.0 : 0.3;
        case 1:
            return t > 0.5 ? 0.3 + (t - 0.5) * 2.0 : 0.3;
        case 2:
            return t < 0.3 ? 0.3 : (t > 0.7 ? 0.8 : 0.3 + (t - 0.3) / 0.4 * 0.5);
        case 3:
            return 0.8 - 0.55 * std::exp(-(t - 0.5) * (t - 0.5) * 40.0);
        case 4:
            return 0.3 + 0.7 * std::exp(-(t - 0.5) * (t - 0.5) * 200.0);
        default:
            return t < 0.3 ? 0.8 : (t > 0.7 ? 0.3 : 0.8 - (t - 0.3) / 0.4 * 0.5);
        }
    };
    const double w = 14, h = 9;
    for (int k = 0; k < 16; ++k) {
        const double t0 = k / 16.0, t1 = (k + 1) / 16.0;
        const double y0 = std::clamp(f(t0), 0.0, 1.0), y1 = std::clamp(f(t1), 0.0, 1.0);
        line(im, x + t0 * w, y + y0 * h, x + t1 * w, y + y1 * h, 1.3, c);
    }
}
Image bandButtons() {
    Image im(522, 120);
    // rows 0 and 1 show type 0, rows 2 and 3 type 1: shelf/bell, bell/notch, high shelf/bell
    const int shapes[9][2] = {{0, 0}, {0, 0}, {2, 3}, {3, 4}, {3, 4},
                              {3, 4}, {3, 4}, {5, 3}, {1, 1}};
    for (int n = 0; n < 9; ++n) {
        const int band = kColumnBand[n];
        const Rgb c = bandColour(band);
        for (int row = 0; row < 4; ++row) {
            const int x = 58 * n, y = 30 * row;
            const bool active = (row % 2) == 1;
            const int shape = shapes[n][row / 2];
            fill(im, x, y, 58, 30, {14, 16, 19});
            if (active)
                box(im, x + 2, y + 2, 54, 26, 4, mix({58, 64, 74}, c, 0.22),
                    mix({38, 42, 50}, c, 0.12));
            else
                box(im, x + 2, y + 2, 54, 26, 4, {36, 40, 47}, {28, 31, 37});
            // lamp
            disc(im, x + 8.5, y + 15.0, 3.5, kEdgeDark);
            disc(im, x + 8.5, y + 15.0, 2.6, active ? c : scale(c, 0.22));
            if (active) disc(im, x + 8.5, y + 15.0, 6.0, c, 0.12);
            const Rgb tc = active ? kText : kTextDim;
            kitText(im, x + 15, y + 19, kColumnName[n], tc);
            filterIcon(im, x + 40, y + 10, shape, active ? c : scale(c, 0.45));
        }
    }
    return im;
}

// Kick button with an icon: frame 0 released, frame 1 pressed.
Image iconButton(int w, int h, const std::function<void(Image&, double, double, Rgb)>& icon) {
    Image im(w, 2 * h);
    for (int f = 0; f < 2; ++f) {
        const int y = h * f;
        fill(im, 0, y, w, h, kPanel);
        if (f)
            box(im, 0, y, w, h, 3, {26, 29, 35}, {34, 38, 45});
        else
            box(im, 0, y, w, h, 3, {64, 70, 81}, {42, 47, 55});
        icon(im, w / 2.0, y + h / 2.0 + f, f ? kCyan : kText);
    }
    return im;
}
void arrowHead(Image& im, double x, double y, double dx, double dy, Rgb c) {
    // a filled triangle pointing along (dx, dy) with its tip at (x, y)
    const double px = -dy, py = dx;
    for (int j = -8; j <= 8; ++j)
        for (int i = -8; i <= 8; ++i) {
            int in = 0;
            for (int s = 0; s < 16; ++s) {
                const double qx = i + (s % 4 + 0.5) / 4 - 0.5, qy = j + (s / 4 + 0.5) / 4 - 0.5;
                const double along = -(qx * dx + qy * dy), across = std::fabs(qx * px + qy * py);
                if (along >= 0 && along <= 4.0 && across <= along * 0.8) ++in;
            }
            blend(im, static_cast<int>(x) + i, static_cast<int>(y) + j, c, in / 16.0);
        }
}
void iconSave(Image& im, double cx, double cy, Rgb c) {
    line(im, cx, cy - 7, cx, cy + 1, 1.6, c);
    arrowHead(im, cx + 0.5, cy + 3, 0, 1, c);
    line(im, cx - 6, cy + 6, cx + 6, cy + 6, 1.4, c);
}
void iconLoad(Image& im, double cx, double cy, Rgb c) {
    line(im, cx, cy + 4, cx, cy - 3, 1.6, c);
    arrowHead(im, cx + 0.5, cy - 6, 0, -1, c);
    line(im, cx - 6, cy + 6, cx + 6, cy + 6, 1.4, c);
}
void iconTurn(Image& im, double cx, double cy, Rgb c, bool clockwise) {
    const double r = 5.5;
    const double a0 = clockwise ? 3.6 : -0.46, a1 = clockwise ? 6.8 : -3.66;
    const int steps = 20;
    for (int k = 0; k < steps; ++k) {
        const double t0 = a0 + (a1 - a0) * k / steps, t1 = a0 + (a1 - a0) * (k + 1) / steps;
        line(im, cx + r * std::cos(t0), cy + 1 + r * std::sin(t0), cx + r * std::cos(t1),
             cy + 1 + r * std::sin(t1), 1.6, c);
    }
    const double ex = cx + r * std::cos(a1), ey = cy + 1 + r * std::sin(a1);
    const double dx = clockwise ? -std::sin(a1) : std::sin(a1),
                 dy = clockwise ? std::cos(a1) : -std::cos(a1);
    arrowHead(im, ex + dx * 3.0, ey + dy * 3.0, dx, dy, c);
}
void iconStep(Image& im, double cx, double cy, Rgb c, int dir) {
    arrowHead(im, cx + 0.5 + 2.5 * dir, cy + 0.5, static_cast<double>(dir), 0, c);
}

Image presetBox() {
    Image im(114, 16);
    fill(im, 0, 0, 114, 16, {6, 7, 9});
    vgradient(im, 1, 1, 112, 14, {14, 16, 20}, {20, 23, 28});
    return im;
}

// Slider handles: a plinth cap with a bright index line.
Image handle(int w, int h, bool vertical) {
    Image im(w, h);
    CDIB cap(w, h);
    SkinRenderer::renderPlinth(&cap, 0, 3.0f, 0.4f, 0.0f, 0.9f);
    fill(im, 0, 0, w, h, kEdgeDark);
    for (int j = 1; j < h - 1; ++j)
        for (int i = 1; i < w - 1; ++i) {
            const std::uint8_t* s = cap.pixels + j * cap.stride + 4 * i;
            blend(im, i, j, scale({double(s[2]), double(s[1]), double(s[0])}, 0.8), 1.0);
        }
    if (vertical) {
        fill(im, 2, h / 2 - 1, w - 4, 2, kCyan);
        fill(im, 2, h / 2 - 4, w - 4, 1, {0, 0, 0}, 0.35);
        fill(im, 2, h / 2 + 3, w - 4, 1, {0, 0, 0}, 0.35);
    } else {
        fill(im, w / 2 - 1, 2, 2, h - 4, kCyan);
        fill(im, w / 2 - 4, 4, 1, h - 8, {0, 0, 0}, 0.35);
        fill(im, w / 2 + 3, 4, 1, h - 8, {0, 0, 0}, 0.35);
    }
    // corners let the track show through
    for (int cx : {0, w - 1})
        for (int cy : {0, h - 1}) im.alpha[static_cast<std::size_t>(cy * w + cx)] = 0.0f;
    return im;
}

// The knob strip: 360 frames, frame a turned a degrees clockwise from the top.
Image knobStrip() {
    Image im(30, 30 * 360);
    std::fill(im.alpha.begin(), im.alpha.end(), 0.0);
    const double pi = 3.14159265358979323846;
    for (int a = 0; a < 360; ++a) {
        const int oy = 30 * a;
        const double ang = a <= 180 ? a : a - 360; // -179 .. 180
        const double lit = std::clamp(ang, -135.0, 135.0);
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 30; ++i) {
                double r = 0, g = 0, b = 0, cover = 0;
                for (int s = 0; s < 16; ++s) {
                    const double x = i + (s % 4 + 0.5) / 4 - 15.0, y = j + (s / 4 + 0.5) / 4 - 15.0;
                    const double d = std::sqrt(x * x + y * y);
                    const double deg = std::atan2(x, -y) * 180.0 / pi; // 0 up, clockwise
                    double sr = 0, sg = 0, sb = 0, sa = 0;
                    auto over = [&](double cr, double cg, double cb, double ca) {
                        sr = cr * ca + sr * (1 - ca);
                        sg = cg * ca + sg * (1 - ca);
                        sb = cb * ca + sb * (1 - ca);
                        sa = ca + sa * (1 - ca);
                    };
                    // value ring: the track over the travel and the lit part from the start
                    if (d >= 12.0 && d <= 14.5 && deg >= -135.0 && deg <= 135.0) {
                        if (deg <= lit)
                            over(kCyan.r, kCyan.g, kCyan.b, 1.0);
                        else
                            over(48, 54, 64, 1.0);
                    }
                    // shadow and body
                    if (d <= 11.0) over(0, 0, 0, 0.9);
                    if (d <= 10.0) {
                        const double shade = 0.5 + 0.5 * (-y / 10.0);
                        const double v = 44 + 40 * shade;
                        const double rim = d > 8.6 ? 0.55 : 1.0;
                        over(v * rim + 4, v * rim + 6, v * rim + 10, 1.0);
                        if (d <= 8.0) {
                            const double cap = 38 + 22 * std::max(0.0, -(x * 0.3 + y) / 8.0);
                            over(cap, cap + 3, cap + 7, 1.0);
                        }
                    }
                    // pointer
                    const double th = ang * pi / 180.0;
                    const double ux = std::sin(th), uy = -std::cos(th);
                    const double along = x * ux + y * uy, across = std::fabs(x * uy - y * ux);
                    if (along >= 2.5 && along <= 9.0 && across <= 1.1) over(240, 244, 248, 1.0);
                    r += sr, g += sg, b += sb, cover += sa;
                }
                const std::size_t k = static_cast<std::size_t>((oy + j) * 30 + i);
                im.alpha[k] = static_cast<float>(cover / 16.0);
                std::uint8_t* p = im.px(i, oy + j);
                const double inv = cover > 0 ? 1.0 / cover : 0.0;
                p[2] = static_cast<std::uint8_t>(std::clamp(r * inv, 0.0, 255.0) + 0.5);
                p[1] = static_cast<std::uint8_t>(std::clamp(g * inv, 0.0, 255.0) + 0.5);
                p[0] = static_cast<std::uint8_t>(std::clamp(b * inv, 0.0, 255.0) + 0.5);
            }
    }
    return im;
}

// The product picture: the name over a fine band of the nine section colours.
Image productPicture() {
    Image im(71, 21);
    fill(im, 0, 0, 71, 21, kPanel);
    kitCentred(im, 35, 8, "SOLVANTA", kText);
    for (int n = 0; n < 9; ++n) fill(im, 4 + 7 * n, 16, 6, 2, bandColour(kColumnBand[n]));
    return im;
}

// The preferences page: light face, title bar with its close box.
Image preferencesPage() {
    Image im(620, 307);
    fill(im, 0, 0, 620, 307, {90, 96, 106});
    roundRect(im, 1, 1, 618, 305, 4, {214, 218, 224}, {190, 195, 203});
    vgradient(im, 2, 2, 616, 23, {236, 238, 242}, {206, 210, 217});
    fill(im, 2, 25, 616, 1, {150, 156, 166});
    kitText(im, 12, 18, "Preferences", {30, 34, 40});
    kitText(im, 14 + kitWidth("Preferences"), 18, " - click a value to set it", {96, 102, 112});
    // the close box at 593, 9 (18 x 18 zone)
    box(im, 594, 5, 17, 17, 3, {246, 247, 249}, {210, 214, 220}, {140, 146, 156});
    line(im, 598.5, 9.5, 606.5, 17.5, 1.6, {60, 64, 72});
    line(im, 606.5, 9.5, 598.5, 17.5, 1.6, {60, 64, 72});
    // the settings area (9, 27, 602 x 270): a soft well so the white tab lines show
    fill(im, 9, 27, 602, 270, {166, 172, 181});
    fill(im, 9, 27, 602, 1, {120, 126, 136});
    fill(im, 9, 27 + 33, 602, 237, {176, 181, 189});
    return im;
}

// ---------------------------------------------------------------------------------------------
// Output

struct Output {
    std::string name;
    Image image;
    bool withAlpha;
};

Bytes encode(const Image& im, bool withAlpha) {
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(im.w * im.h * 4));
    for (int j = 0; j < im.h; ++j)
        for (int i = 0; i < im.w; ++i) {
            std::uint8_t* d = &buf[static_cast<std::size_t>((j * im.w + i) * 4)];
            std::memcpy(d, im.px(i, j), 3);
            d[3] =
                withAlpha
                    ? static_cast<std::uint8_t>(
                          std::clamp(im.alpha[static_cast<std::size_t>(j * im.w + i)], 0.0f, 1.0f) *
                              255.0f +
                          0.5f)
                    : 255;
        }
    Bytes out;
    PngCodec::encode(buf.data(), im.w, im.h, im.w * 4, withAlpha, out);
    return out;
}

std::vector<Output> drawAll() {
    std::vector<Output> out;
    auto add = [&out](const char* name, Image im, bool alpha = false) {
        out.push_back({name, std::move(im), alpha});
    };
    Image p0(760, 630), p1(760, 472), p2(760, 329);
    pageFull(p0, true);
    pageFull(p1, false);
    pageKnobs(p2);
    add("103", productPicture());
    add("201", std::move(p0));
    add("202", std::move(p1));
    add("203", std::move(p2));
    add("210", preferencesPage());
    Image lit0(522, 265), lit1(525, 86);
    sheets(lit0, 0, 0, 522, 265, true);
    sheets(lit1, 0, 0, 525, 86, true);
    add("300", std::move(lit0));
    add("301", std::move(lit1));
    add("400", handle(19, 16, true), true);
    add("401", handle(15, 23, false), true);
    add("402", bandButtons());
    add("500", lampToggle());
    add("501", iconButton(24, 27, iconSave));
    add("502", iconButton(24, 27, iconLoad));
    add("503", iconButton(24, 27, [](Image& im, double x, double y, Rgb c) {
            iconTurn(im, x, y, c, true);
        }));
    add("504", iconButton(24, 27, [](Image& im, double x, double y, Rgb c) {
            iconTurn(im, x, y, c, false);
        }));
    add("505", iconButton(15, 16,
                          [](Image& im, double x, double y, Rgb c) { iconStep(im, x, y, c, -1); }));
    add("506", presetBox());
    add("507",
        iconButton(15, 16, [](Image& im, double x, double y, Rgb c) { iconStep(im, x, y, c, 1); }));
    add("700", knobStrip(), true);
    add("800", topButton(66, "Analyser", kCyan, false));
    add("801", clipLight());
    add("802", menuSprite(27, {"A", "B", "C", "D", "E", "F", "G", "H"}));
    add("803", copyToMenu(59));
    add("804", bypassButton());
    add("805", topButton(40, "Flat", kText, true));
    add("806", menuSprite(35, {"Stereo", "Mid", "Side", "Left", "Right", "-", "Solo"}));
    add("807",
        menuSprite(92, {"Digital", "Digital+", "Minimum Phase", "Analogue Phase", "Linear Phase"}));
    add("808", topButton(46, "Setup", kText, true));
    add("809", pageIndicator());
    return out;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

const Output* find(const std::vector<Output>& all, const char* name) {
    for (const Output& o : all)
        if (o.name == name) return &o;
    return nullptr;
}
// A piece of a strip (source rect) onto a page.
void put(Image& page, const std::vector<Output>& all, const char* name, int x, int y, int sx,
         int sy, int w, int h) {
    const Output* o = find(all, name);
    if (!o) return;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (sx + i >= o->image.w || sy + j >= o->image.h) continue;
            const std::uint8_t* s = o->image.px(sx + i, sy + j);
            blend(page, x + i, y + j, {double(s[2]), double(s[1]), double(s[0])},
                  o->withAlpha
                      ? o->image.alpha[static_cast<std::size_t>((sy + j) * o->image.w + sx + i)]
                      : 1.0);
        }
}
// The top bar, preset area and band section as the layouts place them; the graph and meter are
// drawn by their views at run time and left as the background shows them.
void previewPage(const std::vector<Output>& all, int page, const std::string& path) {
    const int heights[3] = {630, 472, 329};
    Image im(760, heights[page]);
    put(im, all, page == 0 ? "201" : page == 1 ? "202" : "203", 0, 0, 0, 0, 760, heights[page]);
    put(im, all, "800", 580, 0, 0, 25, 66, 25);
    put(im, all, "801", 749, 0, 0, 0, 11, 25);
    put(im, all, "802", 327, 0, 0, 0, 27, 25);
    put(im, all, "803", 354, 0, 0, 0, 59, 25);
    put(im, all, "804", 646, 0, 0, 0, 31, 25);
    put(im, all, "805", 413, 0, 0, 0, 40, 25);
    put(im, all, "806", 453, 0, 0, 0, 35, 25);
    put(im, all, "807", 488, 0, 0, 25, 92, 25);
    put(im, all, "808", 677, 0, 0, 0, 46, 25);
    put(im, all, "809", 723, 0, 0, page == 0 ? 0 : page == 1 ? 50 : 25, 26, 25);
    const int px = 602, py = page == 2 ? 73 : 373;
    put(im, all, "505", px + 5, py, 0, 0, 15, 16);
    put(im, all, "506", px + 20, py, 0, 0, 114, 16);
    put(im, all, "507", px + 133, py, 0, 0, 15, 16);
    const char* btn[4] = {"501", "502", "504", "503"};
    const int bx[4] = {4, 43, 83, 124};
    for (int k = 0; k < 4; ++k) put(im, all, btn[k], px + bx[k], py + 24, 0, 0, 24, 27);
    put(im, all, "401", px + 2 + 60, py + (page == 1 ? 57 : 62), 0, 0, 15, 23);
    if (page == 2) {
        for (int y : {108, 154, 200}) put(im, all, "401", px + 2 + 67, py + y, 0, 0, 15, 23);
        put(im, all, "500", 641, 34, 0, 22, 21, 22);
    } else {
        put(im, all, "500", 641, 313, 0, 0, 21, 22);
        put(im, all, "500", 641, 338, 0, 22, 21, 22);
        put(im, all, "400", 43, 40 + 120, 0, 0, 19, 16);
        put(im, all, "400", 587, 40 + 120, 0, 0, 19, 16);
        put(im, all, "401", 61 + 256, 292, 0, 0, 15, 23);
    }
    if (page == 0) put(im, all, "103", 642, 529, 0, 0, 71, 21);
    const int by = page == 2 ? 30 : 331;
    for (int n = 0; n < 9; ++n) {
        const int row = (n == 3 ? 0 : 1) + (n == 4 ? 2 : 0);
        put(im, all, "402", 62 + 58 * n, by, 58 * n, 30 * row, 58, 30);
    }
    const int sy = page == 2 ? 64 : 365;
    // sheet 4 lit, as while hovered
    if (page == 1)
        put(im, all, "301", 61 + 58 * 4, sy, 58 * 4, 0, 58, 86);
    else
        put(im, all, "300", 61 + 58 * 4, sy, 58 * 4, 0, 58, 265);
    if (page != 1) {
        const int counts[9] = {2, 3, 4, 3, 3, 3, 3, 4, 3};
        const int rowsOf[9][4] = {{71, 198},    {71, 134, 198},    {8, 71, 134, 198},
                                  {8, 71, 134}, {8, 71, 134},      {8, 71, 134},
                                  {8, 71, 134}, {8, 71, 134, 198}, {71, 134, 198}};
        for (int n = 0; n < 9; ++n)
            for (int k = 0; k < counts[n]; ++k) {
                const int frame = (n * 37 + k * 71) % 271;
                const int f = frame < 136 ? frame : frame + 89;
                put(im, all, "700", 61 + 58 * n + 15, sy + rowsOf[n][k], 0, 30 * f, 30, 30);
            }
    }
    writeFile(path, encode(im, false));
    // The top bar and the band section three times enlarged.
    const int by0 = page == 2 ? 25 : 325;
    Image big(460 * 3, (25 + 110) * 3);
    for (int j = 0; j < big.h; ++j)
        for (int i = 0; i < big.w; ++i) {
            const int zx = i / 3 + (j / 3 < 25 ? 300 : 0);
            const int zy = j / 3 < 25 ? j / 3 : by0 + j / 3 - 25;
            std::memcpy(big.px(i, j), im.px(zx, zy), 4);
        }
    writeFile(path.substr(0, path.size() - 4) + "-zoom.png", encode(big, false));
}

// The small images side by side, four times enlarged, for looking at their pixels.
void previewParts(const std::vector<Output>& all, const std::string& path) {
    const char* names[] = {"400", "401", "500", "501", "502", "503", "504", "505", "507",
                           "506", "801", "804", "805", "808", "809", "800", "803", "103"};
    int w = 4, h = 0;
    for (const char* n : names) {
        const Output* o = find(all, n);
        w += o->image.w + 4;
        h = std::max(h, o->image.h);
    }
    const int frames[] = {0, 6750, 7650, 8550, 9450, 10350, 0, 900, 1800, 2700, 3600, 4050, 5400};
    const int knobW = 13 * 34;
    Image sheet(std::max(w, knobW), h + 8 + 34);
    fill(sheet, 0, 0, sheet.w, sheet.h, {90, 90, 90});
    int x = 4;
    for (const char* n : names) {
        const Output* o = find(all, n);
        put(sheet, all, n, x, 4, 0, 0, o->image.w, o->image.h);
        x += o->image.w + 4;
    }
    for (int k = 0; k < 13; ++k) {
        fill(sheet, 4 + 34 * k, h + 8, 30, 30, kPanel);
        put(sheet, all, "700", 4 + 34 * k, h + 8, 0, frames[k], 30, 30);
    }
    Image big(sheet.w * 4, sheet.h * 4);
    for (int j = 0; j < big.h; ++j)
        for (int i = 0; i < big.w; ++i) std::memcpy(big.px(i, j), sheet.px(i / 4, j / 4), 4);
    writeFile(path, encode(big, false));
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    const bool preview = argc == 4 && std::strcmp(argv[1], "--preview") == 0;
    if (!check && !preview && argc != 3) {
        std::fprintf(stderr, "usage: artgen [--check|--preview] RESDIR OUTDIR\n");
        return 2;
    }
    const std::string resources = argv[argc - 2];
    const std::string dir = argv[argc - 1];
    const Bytes atlas = readFile(resources + "/kitfont.png");
    Fonts fonts;
    fonts.kit = std::make_unique<KitFontAtlas>(atlas.data(), atlas.size());
    PngCodec::Image strip;
    if (!fonts.kit->isLoaded() || !PngCodec::readFile((resources + "/101.png").c_str(), strip)) {
        std::fprintf(stderr, "artgen: no font images in %s\n", resources.c_str());
        return 2;
    }
    fonts.small = std::make_unique<BitmapFont>(strip.pixels.data(), strip.width, strip.height,
                                               strip.width * 4);
    gFonts = &fonts;

    const std::vector<Output> all = drawAll();
    int failures = 0;
    for (const Output& o : all) {
        const Bytes png = encode(o.image, o.withAlpha);
        const std::string path = dir + "/" + o.name + ".png";
        if (check) {
            if (readFile(path) != png) {
                std::fprintf(stderr, "artgen: %s differs from a fresh run\n", path.c_str());
                ++failures;
            }
        } else if (!writeFile(path, png)) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    if (preview)
        for (int page = 0; page < 3; ++page)
            previewPage(all, page, dir + "/preview-page" + std::to_string(page) + ".png");
    if (preview) previewParts(all, dir + "/preview-parts.png");
    return failures ? 1 : 0;
}
