#pragma once

#include "gui/ThickLineRaster.h"
#include "platform/kit/CBitmap.h"

#include <cstdint>

// A 32-bit pixel surface that is also a kit bitmap: the software-drawn widgets render into it
// with the primitives below, and the kit puts it on the screen with its ordinary bitmap draw.
//
// Layout: 4 bytes a pixel, rows top-down, pixel (x, y) at y * stride + 4 * x, bytes blue, green,
// red, alpha (0xAARRGGBB as a little-endian word). The primitives never write the alpha byte.
// A surface made by size is zeroed and drawn by the kit as an opaque copy; a surface made from a
// PNG resource holds the image exactly as the kit decodes it (premultiplied c * a / 256).
//
// Colour arguments: the splats and blendPixel take float channel values and per-channel
// opacities (0..255); the thick lines integer channels 0..255 and an opacity 0..1; drawLine an
// RGB word 0x00BBGGRR (red in the low byte).
//
// Bad input never reaches memory: a surface of size <= 0 has no pixels (and every primitive
// then does nothing); a primitive given a coordinate, size, colour or opacity that is not a
// finite number draws nothing; coordinates are clipped to the surface in floating point before
// any conversion to int; results are limited to 0..255 per channel.
//
// Threads: created, drawn into and drawn on the UI thread only.
class CDIB : public CBitmap {
public:
    // The PNG resource with that number, copied as the kit decoded it; without pixels (and
    // 0 x 0) when the resource is missing or does not decode.
    explicit CDIB(int resourceNumber);
    // A zeroed surface of that size; no pixels (and 0 x 0) when either side is <= 0 or the
    // memory cannot be had.
    CDIB(int surfaceWidth, int surfaceHeight);
    ~CDIB() override;

    // A bilinear splat of weight 1 at (x, y): per channel new = (1 - w a / 255) old + w v, so
    // opacity 255 blends by coverage and opacity 0 adds. A y below the second-last row is drawn
    // on it; nothing is drawn whose top-left pixel is outside or in the last column or row.
    void splatPoint(float x, float y, float red, float green, float blue, float opacityBlue,
                    float opacityGreen, float opacityRed);
    // The same splat without the row limit, with the value weighted by its opacity:
    // new = (1 - w a / 255) old + w (a / 255) v (source-over at coverage w).
    void splatPointBlended(float x, float y, float red, float green, float blue, float opacityBlue,
                           float opacityGreen, float opacityRed);
    // One pixel: new = (1 - a / 255) old + (a / 255) v; nothing outside the surface.
    void blendPixel(int x, int y, float red, float green, float blue, float opacityBlue,
                    float opacityGreen, float opacityRed);

    // A 1-pixel line of point splats in (17, 40, 54), about one a pixel, end point excluded.
    void drawThinLine(float x0, float y0, float x1, float y1);
    // A line of the given width with flat ends at the two end points, each pixel blended by the
    // exact area of the line's body inside it (16.16 fixed point).
    void drawThickLine(float x0, float y0, float x1, float y1, float lineWidth, int red, int green,
                       int blue, float opacity);
    // drawThickLine's axis-aligned cases: [x - lineWidth / 2, x + lineWidth / 2] x [yTop, yBottom]
    // and [xLeft, xRight] x [y - lineWidth / 2, y + lineWidth / 2] (each pair of ends taken in
    // either order); the same bytes as the general case.
    void drawThickVerticalLine(float x, float yTop, float yBottom, float lineWidth, int red,
                               int green, int blue, float opacity);
    void drawThickHorizontalLine(float xLeft, float xRight, float y, float lineWidth, int red,
                                 int green, int blue, float opacity);
    // A run of bars one column wide: the same bytes as
    //     drawThickLine(x + 0.5f, tops[i], x + 0.5f, bottom, 1, red, green, blue, opacity)
    // with x = firstColumn + i for i = 0 .. count - 1 in turn, for any values (and the same
    // blends recorded), four adjacent columns' rows at a time (each bar covers only its own
    // column, so the order of the columns is free).
    // tops holds count values; nothing is drawn for a null tops or a count <= 0.
    void drawColumnBars(int firstColumn, int count, const float* tops, float bottom, int red,
                        int green, int blue, float opacity);
    // Where the thick lines' blends are also written from now on (null: nowhere); the log's
    // storage must outlive the setting.
    void recordThickLineBlends(ThickLineRaster::BlendLog* log) { blendLog = log; }
    // An opaque Bresenham line, both end points included; `colour` is an RGB word.
    void drawLine(int x0, int y0, int x1, int y1, unsigned colour);

    std::uint8_t* pixels = nullptr; // first byte of the top row; null without pixels
    std::int32_t stride = 0;        // bytes per row: 4 * width
    // 1: memory the surface allocated at its size (zeroed); 0: its copy of a decoded image.
    // Either way the surface owns it and frees it once.
    std::int32_t ownsSection = 0;

private:
    ThickLineRaster::BlendLog* blendLog = nullptr;

    void adoptPixels(std::uint8_t* memory, int w, int h, std::int32_t owns, bool allOpaque = false);
};
