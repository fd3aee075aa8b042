/*
 * Draws a knob by choosing one image of a vertical strip. The current value and its range select
 * the image at each draw, so no image index is stored that could go stale.
 */
#include "platform/kit/CAnimKnob.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/KitImageStrip.h"

#include <cstring>

// The image count is derived from the background and the view's height, once; it isn't recomputed
// here if either changes later.
CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                     CBitmap* background, const CPoint& backgroundOffset)
    : CKnob(rect, controlListener, controlTag, background, nullptr, backgroundOffset),
      subPixmaps(KitImageStrip::imagesIn(background, rect.height())),
      heightOfOneImage(rect.height()) {}

CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                     std::int32_t imageCount, CCoord imageHeight, CBitmap* background,
                     const CPoint& backgroundOffset)
    : CKnob(rect, controlListener, controlTag, background, nullptr, backgroundOffset),
      subPixmaps(imageCount), heightOfOneImage(imageHeight) {}

std::int32_t CAnimKnob::currentImage() const {
    return KitImageStrip::imageFor(value, vmin, vmax, subPixmaps);
}

void CAnimKnob::draw(CDrawContext* context) {
    if (context && pBackground)
        KitImageStrip::draw(*pBackground, context, size, offset, currentImage(), heightOfOneImage);
    // Runs even when nothing could be drawn. It records the current value as the drawn one, so
    // isDirty stops reporting the change.
    setDirty(false);
}

bool CAnimKnob::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CAnimKnob") == 0 || CKnob::isTypeOf(type));
}
