/*
 * Completes a whole toggle within the press: the edit opens, the value flips, the listener hears
 * of it and the edit closes. Drawing picks the image from the value alone.
 */
#include "platform/kit/COnOffButton.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/KitImageStrip.h"

#include <cstring>

COnOffButton::COnOffButton(const CRect& rect, CControlListener* controlListener,
                           std::int32_t controlTag, CBitmap* background, std::int32_t buttonStyle)
    : KitControl(rect, controlListener, controlTag, background), style(buttonStyle) {}

void COnOffButton::draw(CDrawContext* context) {
    if (context && pBackground)
        KitImageStrip::draw(*pBackground, context, size, CPoint(0, 0), value >= 0.5f ? 1 : 0,
                            size.height());
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    beginEdit();
    // The new value is one end of the range; with a range of 0 to 1, 0.7 becomes 0 and 0.2 becomes
    // 1.
    value = value >= 0.5f ? getMin() : getMax();
    // Called before endEdit so that the change falls inside the gesture.
    if (listener) listener->valueChanged(this);
    endEdit();
    setDirty(true);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COnOffButton::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "COnOffButton") == 0 || CControl::isTypeOf(type));
}
