/*
 * Paints one of three images stacked in the background bitmap, chosen by where the value lies
 * between vmin and vmax. The range set in the constructor is therefore part of the drawing:
 * changing it changes which image a value picks.
 */
#include "platform/kit/CRockerSwitch.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/KitImageStrip.h"

#include <cstring>

CRockerSwitch::CRockerSwitch(const CRect& rect, CControlListener* controlListener,
                             std::int32_t controlTag, CBitmap* background,
                             const CPoint& backgroundOffset, std::int32_t rockerStyle)
    : CRockerSwitch(rect, controlListener, controlTag, rect.height(), background, backgroundOffset,
                    rockerStyle) {}

CRockerSwitch::CRockerSwitch(const CRect& rect, CControlListener* controlListener,
                             std::int32_t controlTag, CCoord imageHeight, CBitmap* background,
                             const CPoint& backgroundOffset, std::int32_t rockerStyle)
    : KitControl(rect, controlListener, controlTag, background), offset(backgroundOffset),
      heightOfOneImage(imageHeight), style(rockerStyle) {
    // With -1 to 1 as the range, the starting value 0 lies in the middle and shows the second
    // image.
    setMin(-1.0f);
    setMax(1.0f);
    value = 0.0f;
    setDirty(false);
}

void CRockerSwitch::draw(CDrawContext* context) {
    // Without a bitmap nothing is painted, but the dirty flag is still cleared.
    if (context && pBackground)
        KitImageStrip::draw(*pBackground, context, size, offset,
                            KitImageStrip::imageFor(value, vmin, vmax, 3), heightOfOneImage);
    setDirty(false);
}

bool CRockerSwitch::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CRockerSwitch") == 0 || CControl::isTypeOf(type));
}
