/*
 * Turns the menu's value and the frame's focus into a source offset in the background bitmap,
 * worked out afresh at every draw.
 */
#include "gui/SOptionMenu.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

SOptionMenu::SOptionMenu(const CRect& rect, CControlListener* controlListener,
                         std::int32_t controlTag, CBitmap* background, CBitmap* openBackground,
                         std::int32_t menuStyle)
    : COptionMenu(rect, controlListener, controlTag, background, openBackground, menuStyle) {}

CPoint SOptionMenu::spriteOffset() const {
    const bool open = parentFrame && parentFrame->getFocusView() == this;
    // NaN is caught first because the clamp would let it through to the integer cast, which is
    // undefined for it. At height 20, value 3 gives y = 60.
    const double row = std::isnan(value) ? 0.0 : static_cast<double>(size.height()) * value;
    // Rows beyond any bitmap are clipped away by the bitmap's draw; the clamp only keeps the
    // number an int.
    const auto y = static_cast<CCoord>(std::clamp(row, -1e9, 1e9));
    return CPoint(open ? size.width() : 0, y);
}

void SOptionMenu::draw(CDrawContext* context) {
    if (context && pBackground) pBackground->draw(context, size, spriteOffset());
}

bool SOptionMenu::isTypeOf(const char* type) const {
    // Null must be rejected before strcmp; other names fall through to the base class.
    return type && (std::strcmp(type, "SOptionMenu") == 0 || COptionMenu::isTypeOf(type));
}
