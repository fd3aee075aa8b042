#pragma once

#include "platform/kit/CDrawContext.h"
#include "platform/kit/KitControl.h"

#include <cstdint>

// A text display of a value: the text (by default the value with two decimals, in the C
// locale, or what a string-convert function makes of it) drawn with the kit font over the
// background bitmap or the back colour (none while transparency is on), framed unless the style
// has kNoFrame (k3DIn and k3DOut draw a bevel), with a shadow for kShadowText. kNoTextStyle
// leaves the text out, kNoDrawStyle draws nothing. It takes no mouse input. The subclasses draw
// their own texts through drawText.
//
// Threads: the UI thread only.
class CParamDisplay : public KitControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, std::int32_t style = 0);

    void draw(CDrawContext* context) override;

    // Fills `text` (at least 256 bytes) for `value`.
    using StringConvert = void (*)(float value, char* text);
    virtual void setStringConvert(StringConvert convert) { stringConvert = convert; }

    virtual void setFont(CFont font) { fontID = font; }
    CFont getFont() const { return fontID; }
    virtual void setFontColor(const CColor& color) { fontColor = color; }
    const CColor& getFontColor() const { return fontColor; }
    virtual void setBackColor(const CColor& color) { backColor = color; }
    const CColor& getBackColor() const { return backColor; }
    virtual void setFrameColor(const CColor& color) { frameColor = color; }
    const CColor& getFrameColor() const { return frameColor; }
    virtual void setShadowColor(const CColor& color) { shadowColor = color; }
    const CColor& getShadowColor() const { return shadowColor; }
    virtual void setHoriAlign(CHoriTxtAlign align) { horiTxtAlign = align; }
    CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
    virtual void setStyle(std::int32_t newStyle) { style = newStyle; }
    std::int32_t getStyle() const { return style; }

    // The value as the display shows it (256 bytes at least).
    void valueToText(float forValue, char* text) const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CParamDisplay(*this); }

protected:
    // For the editable subclasses, which have a listener and a tag.
    CParamDisplay(const CRect& size, CControlListener* listener, std::int32_t tag,
                  CBitmap* background, std::int32_t style);
    // Back, frame and text as the class describes.
    virtual void drawText(CDrawContext* context, const char* text);

    StringConvert stringConvert = nullptr;
    CHoriTxtAlign horiTxtAlign = kCenterText;
    std::int32_t style;
    CFont fontID = kNormalFontSmall;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = MakeCColor(64, 64, 64, 255);
};
