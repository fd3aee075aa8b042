#pragma once

#include "gui/CDIB.h"

#include <cstdint>
#include <memory>
#include <vector>

class BitmapFont;
class KitFontAtlas;

// The artwork tool's drawing layer: colours, an image with its own alpha plane, filled and
// outlined shapes with 4 x 4 coverage, the toolkit's lines, and text in the kit face or the glyph
// strip. Single-threaded (the tool's one thread).
namespace art {

struct Rgb {
    double r, g, b;
};

// The palette every page shares.
constexpr Rgb kPage{21, 24, 29};
constexpr Rgb kPanel{30, 34, 41};
constexpr Rgb kPanelLight{38, 43, 51};
constexpr Rgb kEdgeDark{10, 12, 15};
constexpr Rgb kText{214, 219, 226};
constexpr Rgb kTextDim{122, 131, 145};
constexpr Rgb kAmber{255, 168, 52};
constexpr Rgb kCyan{86, 196, 236};

// The sections by sheet column (second high-pass first) and their short names.
constexpr int kColumnBand[9] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr const char* kColumnName[9] = {"HP2", "HP", "1", "2", "3", "4", "5", "6", "LP"};

Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb a, double k);
// The RGB word (red in the low byte).
std::uint32_t word(Rgb c);
// A section's colour: hue band * 30 degrees, softened for a dark panel.
Rgb bandColour(int band);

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

void blend(Image& im, int x, int y, Rgb c, double a);
void fill(Image& im, int x, int y, int w, int h, Rgb c, double a = 1.0);
void vgradient(Image& im, int x, int y, int w, int h, Rgb top, Rgb bottom);
void roundRect(Image& im, double x, double y, double w, double h, double r, Rgb top, Rgb bottom,
               double a = 1.0);
// A bevelled box: dark outline, face gradient, a one-pixel light line under the top edge.
void box(Image& im, double x, double y, double w, double h, double r, Rgb top, Rgb bottom,
         Rgb outline = kEdgeDark);
// An inset well: dark face, light lower edge.
void well(Image& im, int x, int y, int w, int h, Rgb face = {12, 14, 17});
void disc(Image& im, double cx, double cy, double r, Rgb c, double a = 1.0);
void line(Image& im, double x0, double y0, double x1, double y1, double width, Rgb c,
          double a = 1.0);
// A surface of a renderer copied in at (x, y).
void paste(Image& im, const CDIB& src, int x, int y, double a = 1.0);

// The two faces text is drawn in; set once before drawing.
struct ArtFonts {
    const KitFontAtlas* kit = nullptr;
    const BitmapFont* small = nullptr;
};
void setFonts(const ArtFonts* fonts);
int kitWidth(const char* s);
int smallWidth(const char* s);
// The kit face (11 px) with its baseline at y.
void kitText(Image& im, int x, int baseline, const char* s, Rgb c, double a = 1.0);
void kitCentred(Image& im, int cx, int cy, const char* s, Rgb c, double a = 1.0);
// The 7-px glyph strip with its 9-px cell top at y.
void smallText(Image& im, int x, int y, const char* s, Rgb c, double a = 1.0);
void smallCentred(Image& im, int cx, int cy, const char* s, Rgb c, double a = 1.0);
// The larger face where it fits the room, else the strip.
void label(Image& im, int cx, int cy, int room, const char* s, Rgb c, double a = 1.0);

} // namespace art
