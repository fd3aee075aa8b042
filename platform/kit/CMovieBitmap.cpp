/*
 * Shows the value as one image of a strip: currentImage has KitImageStrip choose the index from
 * the value and its range, and draw paints that image. The index is worked out on each call, not
 * stored.
 */
#include "platform/kit/CMovieBitmap.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/KitImageStrip.h"

#include <cstring>

// The image count is taken from the bitmap once, here; nothing in this class updates it later.
CMovieBitmap::CMovieBitmap(const CRect& rect, CControlListener* controlListener,
                           std::int32_t controlTag, CBitmap* background,
                           const CPoint& backgroundOffset)
    : CMovieBitmap(rect, controlListener, controlTag,
                   KitImageStrip::imagesIn(background, rect.height()), rect.height(), background,
                   backgroundOffset) {}

CMovieBitmap::CMovieBitmap(const CRect& rect, CControlListener* controlListener,
                           std::int32_t controlTag, std::int32_t imageCount, CCoord imageHeight,
                           CBitmap* background, const CPoint& backgroundOffset)
    : KitControl(rect, controlListener, controlTag, background), offset(backgroundOffset),
      subPixmaps(imageCount), heightOfOneImage(imageHeight) {}

std::int32_t CMovieBitmap::currentImage() const {
    return KitImageStrip::imageFor(value, vmin, vmax, subPixmaps);
}

void CMovieBitmap::draw(CDrawContext* context) {
    if (context && pBackground)
        KitImageStrip::draw(*pBackground, context, size, offset, currentImage(), heightOfOneImage);
    // Cleared even when there was no context or bitmap to draw with.
    setDirty(false);
}

bool CMovieBitmap::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CMovieBitmap") == 0 || CControl::isTypeOf(type));
}
