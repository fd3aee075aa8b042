/*
 * Draws rectangles, lines, text and bitmaps into a 32-bit pixel buffer owned by the caller. Public
 * calls take coordinates relative to `offset`; they are moved to device coordinates, in 64 bits or
 * with clamping, and then cut to the clip rectangle. Fills end in fillDeviceRect, lines and glyphs
 * in blendPixel, and both rely on the clip rectangle lying inside the target. Both change blue,
 * green and red and leave the target's alpha byte alone.
 */
#include "platform/kit/CDrawContext.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/KitFont.h"
#include "platform/kit/KitPixels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Sizes of the named fonts; all of them draw with the one 11-pixel face.
CCoord defaultFontSize(CFont font) {
    switch (font) {
    case kNormalFontVeryBig:
        return 18;
    case kNormalFontBig:
        return 14;
    case kNormalFontSmall:
        return 11;
    case kNormalFontSmaller:
        return 10;
    case kNormalFontVerySmall:
        return 9;
    default:
        return 12;
    }
}

// Halves rounding down, where plain division rounds towards zero: -3 gives -2, not -1. Centring
// thus rounds the same way whether the spare room is positive or negative.
std::int64_t floorDiv2(std::int64_t value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

CCoord clampCoord(std::int64_t value) {
    return static_cast<CCoord>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A rectangle moved by the offset without wrapping (the ends stay where int32 ends).
CRect moved(const CRect& rect, const CPoint& offset) {
    CRect r = rect;
    // Puts reversed edges in order before moving, so a rectangle given from corner to opposite
    // corner still draws.
    r.normalize();
    return CRect(clampCoord(std::int64_t{r.left} + offset.x),
                 clampCoord(std::int64_t{r.top} + offset.y),
                 clampCoord(std::int64_t{r.right} + offset.x),
                 clampCoord(std::int64_t{r.bottom} + offset.y));
}

} // namespace

CDrawContext::CDrawContext(std::uint8_t* target, CCoord targetWidth, CCoord targetHeight,
                           std::int32_t targetStride)
    : pixels(target), width(targetWidth), height(targetHeight), stride(targetStride) {
    // An unusable target becomes a 0 x 0 context with null pixels. The clip rectangle is then
    // empty too, and drawing calls turn into no-ops.
    if (!pixels || width <= 0 || height <= 0 || stride < 4 * width) {
        pixels = nullptr;
        width = height = 0;
    }
    resetClipRect();
}

void CDrawContext::setClipRect(const CRect& clip) {
    clipRect = clip;
    // Keeps the clip inside the target. Pixel writes test against the clip and not against the
    // buffer size, so without this step they could land outside the buffer. The clip is in device
    // coordinates; `offset` is not applied.
    clipRect.bound(CRect(0, 0, width, height));
}

void CDrawContext::resetClipRect() {
    clipRect = CRect(0, 0, width, height);
}

void CDrawContext::setFont(CFont font, CCoord sizePx) {
    fontId = font;
    fontSize = sizePx > 0 ? sizePx : defaultFontSize(font);
}

void CDrawContext::blendPixel(CCoord x, CCoord y, const CColor& color, unsigned coverage) {
    if (!clipRect.pointInside(CPoint(x, y))) return;
    // Glyph coverage scales the colour's alpha: coverage 128 with alpha 128 gives 16384 / 255,
    // about 64.
    const unsigned alpha = kitpixels::div255(coverage * color.alpha);
    if (alpha == 0) return;
    std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + 4 * x;
    p[0] = kitpixels::blend(p[0], color.blue, alpha);
    p[1] = kitpixels::blend(p[1], color.green, alpha);
    p[2] = kitpixels::blend(p[2], color.red, alpha);
}

void CDrawContext::fillDeviceRect(CRect area, const CColor& color) {
    // `area` is a by-value copy, so cutting it to the clip does not affect the caller.
    area.bound(clipRect);
    if (area.isEmpty() || color.alpha == 0) return;
    if (color.alpha == 255) {
        // Opaque: the colour bytes replace what is there, the alpha byte stays.
        const std::uint32_t rgb =
            std::uint32_t{color.red} << 16 | std::uint32_t{color.green} << 8 | color.blue;
        // The word layout puts blue, green and red in bytes 0, 1 and 2 on a little-endian machine,
        // matching the p[0] to p[2] order of the blending loop below.
        for (CCoord y = area.top; y < area.bottom; ++y) {
            std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride + 4 * area.left;
            for (CCoord x = 0; x < area.right - area.left; ++x) {
                std::uint32_t word;
                std::memcpy(&word, row + 4 * x, 4);
                word = (word & 0xFF000000u) | rgb;
                std::memcpy(row + 4 * x, &word, 4);
            }
        }
        return;
    }
    for (CCoord y = area.top; y < area.bottom; ++y) {
        std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + 4 * area.left;
        for (CCoord x = area.left; x < area.right; ++x, p += 4) {
            p[0] = kitpixels::blend(p[0], color.blue, color.alpha);
            p[1] = kitpixels::blend(p[1], color.green, color.alpha);
            p[2] = kitpixels::blend(p[2], color.red, color.alpha);
        }
    }
}

void CDrawContext::lineTo(const CPoint& where) {
    const CPoint from = pen;
    // The pen moves even if nothing is drawn, so the next segment starts at the right place. It is
    // kept without the offset, which is added per call.
    pen = where;
    if (!pixels) return;
    // Bresenham along the major axis in 64 bits; the end point is left out, as GDI does.
    std::int64_t x = std::int64_t{from.x} + offset.x, y = std::int64_t{from.y} + offset.y;
    const std::int64_t x1 = std::int64_t{where.x} + offset.x, y1 = std::int64_t{where.y} + offset.y;
    // dy is held negative, so the single error term dx + dy can be tested against both axes.
    const std::int64_t dx = std::llabs(x1 - x), dy = -std::llabs(y1 - y);
    const std::int64_t sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    const std::int64_t steps = std::max(dx, -dy);
    // Lines longer than 2^24 pixels (only from wild coordinates) are not drawn.
    if (steps > std::int64_t{1} << 24) return;
    std::int64_t error = dx + dy;
    // From (0, 0) to (4, 2): dx 4, dy -2, four steps, error starting at 2. The pixels are (0, 0),
    // (1, 1), (2, 1) and (3, 2); the end (4, 2) is left out. A zero-length line draws nothing.
    for (std::int64_t i = 0; i < steps; ++i) {
        // Tested in 64 bits before narrowing, as a far-off coordinate could wrap into the visible
        // range when cast.
        if (x >= 0 && y >= 0 && x < width && y < height)
            blendPixel(static_cast<CCoord>(x), static_cast<CCoord>(y), frameColor, 255);
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void CDrawContext::polyLine(const CPoint* points, int count) {
    if (!points || count <= 0) return;
    moveTo(points[0]);
    // Each segment omits its end and the next one begins there, so a joint is not blended twice by
    // its two segments. The last point stays undrawn.
    for (int i = 1; i < count; ++i) lineTo(points[i]);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style) {
    CRect r = moved(rect, offset);
    // The extra pixel keeps cut edges invisible: a left edge at -50 becomes -1 and is clipped
    // away, while bounding to 0 would draw a false edge in column 0.
    r.bound(CRect(-1, -1, width + 1, height + 1)); // the outline may lie just outside
    if (!pixels || r.isEmpty()) return;
    if (style != kDrawStroked) {
        CRect inner = r;
        // Leaves the border to the stroke, so a translucent frame colour does not blend over the
        // fill.
        if (style == kDrawFilledAndStroked) inner.inset(1, 1);
        fillDeviceRect(inner, fillColor);
        if (style == kDrawFilled) return;
    }
    // Each outline pixel once, so a translucent colour blends evenly.
    fillDeviceRect(CRect(r.left, r.top, r.right, r.top + 1), frameColor);
    if (r.height() > 1) fillDeviceRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), frameColor);
    // The sides skip the top and bottom rows already drawn. A 4 x 3 outline is 4 + 4 + 1 + 1 = 10
    // pixels, each blended once.
    if (r.height() > 2) {
        fillDeviceRect(CRect(r.left, r.top + 1, r.left + 1, r.bottom - 1), frameColor);
        if (r.width() > 1)
            fillDeviceRect(CRect(r.right - 1, r.top + 1, r.right, r.bottom - 1), frameColor);
    }
}

void CDrawContext::fillRect(const CRect& rect) {
    if (pixels) fillDeviceRect(moved(rect, offset), fillColor);
}

CCoord CDrawContext::getStringWidth(const char* text) const {
    // Measured with the kit's face; the size passed to setFont does not enter into it.
    return text ? KitFont::get().stringWidth(text) : 0;
}

void CDrawContext::drawGlyphs(const char* text, std::int64_t x, std::int64_t baseline,
                              const CRect& clip) {
    const KitFont& font = KitFont::get();
    const CRect saved = clipRect;
    // blendPixel reads the member clip, so it is swapped for the duration and restored at the end.
    // `clip` must already lie inside the target, since setClipRect's bounding is bypassed.
    clipRect = clip;
    for (const char* c = text; *c && x < clipRect.right; ++c) {
        // The cast keeps bytes above 127 from becoming negative glyph indexes where char is
        // signed.
        const KitGlyph& glyph = font.glyph(static_cast<unsigned char>(*c));
        const std::int64_t left = x + glyph.left, top = baseline - glyph.top;
        // Advances before the visibility test, so glyphs without pixels, or left of the clip,
        // still move the text along.
        x += glyph.advance;
        if (!glyph.coverage || left >= clipRect.right || left + glyph.width <= clipRect.left ||
            top >= clipRect.bottom || top + glyph.height <= clipRect.top)
            continue;
        // Inside the clip (so inside the target): the coordinates fit.
        for (CCoord row = 0; row < glyph.height; ++row)
            for (CCoord col = 0; col < glyph.width; ++col) {
                const unsigned coverage = glyph.coverage[row * glyph.width + col];
                if (coverage)
                    blendPixel(static_cast<CCoord>(left + col), static_cast<CCoord>(top + row),
                               fontColor, coverage);
            }
    }
    clipRect = saved;
}

void CDrawContext::drawString(const char* text, const CPoint& where, bool opaque) {
    if (!text || !pixels) return;
    const KitFont& font = KitFont::get();
    const std::int64_t cell = font.ascent() + font.descent();
    const std::int64_t sizePx = fontSize;
    // The cell centred between y - 2 * size and y + size.
    const std::int64_t top = where.y - 2 * sizePx + floorDiv2(3 * sizePx - cell);
    if (opaque) {
        const CRect box(where.x, clampCoord(where.y - 2 * sizePx),
                        clampCoord(std::int64_t{where.x} + getStringWidth(text)),
                        clampCoord(where.y + sizePx));
        // The box stays without the offset because fillRect adds it; the glyph call below adds it
        // itself.
        fillRect(box);
    }
    drawGlyphs(text, std::int64_t{where.x} + offset.x, top + font.ascent() + offset.y, clipRect);
}

void CDrawContext::drawString(const char* text, const CRect& rect, bool opaque,
                              CHoriTxtAlign align) {
    if (!text || !pixels) return;
    if (opaque) fillRect(rect);
    const KitFont& font = KitFont::get();
    const std::int64_t textWidth = getStringWidth(text);
    std::int64_t x = rect.left;
    if (align == kCenterText)
        x = rect.left + floorDiv2(std::int64_t{rect.right} - rect.left - textWidth);
    if (align == kRightText) x = rect.right - textWidth;
    const std::int64_t cell = font.ascent() + font.descent();
    // The top of the vertically centred cell plus the ascent gives the baseline that drawGlyphs
    // expects.
    const std::int64_t baseline =
        rect.top + floorDiv2(std::int64_t{rect.bottom} - rect.top - cell) + font.ascent();
    CRect clip = moved(rect, offset);
    // Limits the text to its rectangle and to the current clip, which also meets drawGlyphs' need
    // for a clip inside the target.
    clip.bound(clipRect);
    drawGlyphs(text, x + offset.x, baseline + offset.y, clip);
}

void CDrawContext::drawBitmap(CBitmap& bitmap, const CRect& dest, const CPoint& sourceOffset) {
    // The bitmap applies this context's offset and clip itself, so `dest` is passed on unmoved.
    bitmap.draw(this, dest, sourceOffset);
}
