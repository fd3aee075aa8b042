/*
 * Prepares both states of the light in advance, so a draw only picks an image by the value. The
 * images are made at construction but rendered on attaching, since they include the pixels beneath
 * the switch.
 */
#include "gui/nLED.h"

#include "gui/CDIB.h"
#include "gui/CaptureBackground.h"
#include "gui/SkinRenderer.h"

#include <cstring>

nLED::nLED(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
           unsigned ledColour, std::int32_t invert)
    : COnOffButton(rect, controlListener, controlTag, nullptr, 0),
      imageLow(new CDIB(rect.width(), rect.height())),
      imageHigh(new CDIB(rect.width(), rect.height())), colour(ledColour), inverted(invert) {}

nLED::~nLED() {
    imageLow->forget();
    imageHigh->forget();
}

bool nLED::attached(CView* parent) {
    const bool result = COnOffButton::attached(parent);
    int x = 0, y = 0;
    // No target surface is passed; the returned bitmap and the position in x and y are what the
    // renderer needs to blend the light in.
    CDIB* background = captureBackground(this, nullptr, &x, &y);
    // With inverted 0 the low image is the lit one; any other number swaps the two.
    SkinRenderer::renderLED(imageLow, inverted == 0 ? 1 : 0, background, x, y, colour);
    SkinRenderer::renderLED(imageHigh, inverted != 0 ? 1 : 0, background, x, y, colour);
    return result;
}

void nLED::draw(CDrawContext* context) {
    // NaN is no value of 0.5 or above.
    CDIB* image = value >= 0.5f ? imageHigh : imageLow;
    if (context) image->draw(context, size, CPoint(0, 0));
    setDirty(false);
}

bool nLED::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nLED") == 0 || COnOffButton::isTypeOf(type));
}
