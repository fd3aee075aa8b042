/*
 * Turns a float into text and paints it over a background, with an optional bevel or frame and a
 * shadow. draw fills a stack buffer through valueToText and passes it to the virtual drawText, so
 * a subclass can bring its own text or its own painting. drawText puts back the fill, frame and
 * font colours it changes.
 */
#include "platform/kit/CParamDisplay.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/KitStyles.h"

#include <charconv>
#include <cstring>

namespace {
// Counts the terminating zero. The longest fixed float, with sign, 39 digits and two decimals,
// takes 43 characters.
constexpr std::size_t kTextBytes = 256;
// The lit and the shaded edge of a bevel.
constexpr CColor kBevelLight = MakeCColor(230, 230, 230, 255);
constexpr CColor kBevelDark = MakeCColor(60, 60, 60, 255);
} // namespace

CParamDisplay::CParamDisplay(const CRect& rect, CBitmap* background, std::int32_t displayStyle)
    : CParamDisplay(rect, nullptr, 0, background, displayStyle) {}

CParamDisplay::CParamDisplay(const CRect& rect, CControlListener* controlListener,
                             std::int32_t controlTag, CBitmap* background,
                             std::int32_t displayStyle)
    : KitControl(rect, controlListener, controlTag, background), style(displayStyle) {}

// A convert function takes precedence over the default format. The buffer must really hold 256
// bytes even for short texts, because the last byte is written after each conversion.
// std::to_chars adds no terminator, so it is written at the returned end, or at the start on an
// error, which gives an empty text; 0.5 becomes "0.50".
void CParamDisplay::valueToText(float forValue, char* text) const {
    if (stringConvert) {
        stringConvert(forValue, text);
        text[kTextBytes - 1] = 0;
        return;
    }
    // The C locale's digits whatever the host's locale is.
    const auto result =
        std::to_chars(text, text + kTextBytes - 1, forValue, std::chars_format::fixed, 2);
    *(result.ec == std::errc() ? result.ptr : text) = 0;
}

void CParamDisplay::draw(CDrawContext* context) {
    if (context && !(style & kNoDrawStyle)) {
        char text[kTextBytes];
        valueToText(value, text);
        drawText(context, text);
    }
    setDirty(false);
}

void CParamDisplay::drawText(CDrawContext* context, const char* text) {
    // Tested here as well as in draw, since subclasses may call drawText directly.
    if (!context || (style & kNoDrawStyle)) return;
    if (!transparencyEnabled) {
        if (pBackground) {
            pBackground->draw(context, size);
        } else {
            const CColor saved = context->getFillColor();
            context->setFillColor(backColor);
            context->fillRect(size);
            context->setFillColor(saved);
        }
    }
    const CColor savedFrame = context->getFrameColor();
    if (style & (k3DIn | k3DOut)) {
        // k3DIn wins if both bits are set: dark left and top edges with light right and bottom
        // ones look sunken. The bevel is drawn even with transparency on, unlike the plain frame.
        const bool in = (style & k3DIn) != 0;
        context->setFrameColor(in ? kBevelDark : kBevelLight);
        context->moveTo(CPoint(size.left, size.bottom - 1));
        context->lineTo(CPoint(size.left, size.top));
        context->lineTo(CPoint(size.right, size.top));
        context->setFrameColor(in ? kBevelLight : kBevelDark);
        context->moveTo(CPoint(size.right - 1, size.top + 1));
        context->lineTo(CPoint(size.right - 1, size.bottom - 1));
        context->lineTo(CPoint(size.left, size.bottom - 1));
    } else if (!(style & kNoFrame) && !transparencyEnabled) {
        context->setFrameColor(frameColor);
        context->drawRect(size, kDrawStroked);
    }
    context->setFrameColor(savedFrame);
    if ((style & kNoTextStyle) || !text || !*text) return;
    const CColor savedFont = context->getFontColor();
    context->setFont(fontID);
    CRect textRect = size;
    textRect.inset(1, 1);
    // Drawn first so that the text covers it. For a view 100 wide at 0 the text spans 1 to 99 and
    // its shadow 2 to 100.
    if (style & kShadowText) {
        CRect shadow = textRect;
        shadow.offset(1, 1);
        context->setFontColor(shadowColor);
        context->drawString(text, shadow, false, horiTxtAlign);
    }
    context->setFontColor(fontColor);
    context->drawString(text, textRect, false, horiTxtAlign);
    context->setFontColor(savedFont);
}

bool CParamDisplay::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CParamDisplay") == 0 || CControl::isTypeOf(type));
}
