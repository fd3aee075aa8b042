#pragma once

#include "platform/kit/CColor.h"
#include "platform/kit/CRect.h"

#include <cstdint>

class CBitmap;

// Fonts the kit names; every one draws with the kit's single face (KitFont). The size given
// to setFont (0: the font's own, 11 for kNormalFontSmall) positions text vertically.
enum CFont {
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont
};

enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };

// Software drawing into a 32-bit pixel target (the frame's back buffer or any bitmap's pixels;
// bytes blue, green, red, alpha, rows top-down). Coordinates given to the drawing calls are
// moved by the offset; the clip rectangle is in target pixels and is always kept inside the
// target. Colours are blended by their alpha: new = (c * a + old * (255 - a) + 127) / 255;
// the alpha byte of the target is left as it is, except where a bitmap draws it.
//
// Threads: the UI thread only.
class CDrawContext {
public:
    // A target of width x height pixels with `stride` bytes a row; a null target or a size
    // <= 0 gives a context that draws nothing.
    CDrawContext(std::uint8_t* pixels, CCoord width, CCoord height, std::int32_t stride);
    virtual ~CDrawContext() = default;

    // Offset added to every coordinate (a view's parent's origin in the target).
    void setOffset(const CPoint& where) { offset = where; }
    const CPoint& getOffset() const { return offset; }

    // The clip rectangle in target pixels, limited to the target.
    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const {
        clip = clipRect;
        return clip;
    }
    const CRect& getClipRect() const { return clipRect; }
    void resetClipRect();

    void setFrameColor(const CColor& color) { frameColor = color; }
    const CColor& getFrameColor() const { return frameColor; }
    void setFillColor(const CColor& color) { fillColor = color; }
    const CColor& getFillColor() const { return fillColor; }
    void setFontColor(const CColor& color) { fontColor = color; }
    const CColor& getFontColor() const { return fontColor; }
    void setFont(CFont font, CCoord size = 0);
    CFont getFont() const { return fontId; }
    CCoord getFontSize() const { return fontSize; }
    // Only width 1 is drawn; the value is kept for callers that read it back.
    void setLineWidth(CCoord widthPx) { lineWidth = widthPx; }
    CCoord getLineWidth() const { return lineWidth; }

    // 1-pixel lines in the frame colour, without their end point (as GDI draws them).
    void moveTo(const CPoint& where) { pen = where; }
    const CPoint& getPenPosition() const { return pen; }
    void lineTo(const CPoint& where);
    // Lines through the points in order; each point but the last is drawn once.
    void polyLine(const CPoint* points, int count);

    // Stroked: the outline over columns left .. right - 1 and rows top .. bottom - 1 in the
    // frame colour; filled: that area in the fill colour.
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void fillRect(const CRect& rect);

    // Text in the font colour, transparent: starts at x, vertically centred between
    // y - 2 * font size and y + font size.
    void drawString(const char* text, const CPoint& where, bool opaque = false);
    // Text centred vertically in the rectangle and aligned as asked; opaque fills the rectangle
    // with the fill colour first. Clipped to the rectangle.
    void drawString(const char* text, const CRect& rect, bool opaque = false,
                    CHoriTxtAlign align = kCenterText);
    CCoord getStringWidth(const char* text) const;

    // The bitmap's draw (source offset, clipping as CBitmap::draw).
    void drawBitmap(CBitmap& bitmap, const CRect& dest, const CPoint& sourceOffset = CPoint(0, 0));

    // The target, for code that writes pixels itself (bitmaps).
    std::uint8_t* getPixels() const { return pixels; }
    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    std::int32_t getStride() const { return stride; }

private:
    void blendPixel(CCoord x, CCoord y, const CColor& color, unsigned coverage);
    void fillDeviceRect(CRect area, const CColor& color);
    void drawGlyphs(const char* text, std::int64_t x, std::int64_t baseline, const CRect& clip);

    std::uint8_t* pixels;
    CCoord width;
    CCoord height;
    std::int32_t stride;
    CPoint offset;
    CRect clipRect;
    CPoint pen;
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CColor fontColor = kWhiteCColor;
    CFont fontId = kNormalFontSmall;
    CCoord fontSize = 11;
    CCoord lineWidth = 1;
};
