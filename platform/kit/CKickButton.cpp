/*
 * A momentary button: a left press inside shows the second image, and a left release inside sends
 * the listener the maximum and then the minimum. The held flag says that a press is in progress,
 * while pressed says only how the button looks, so dragging out and back in changes the image
 * without losing the press.
 */
#include "platform/kit/CKickButton.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/KitImageStrip.h"

#include <cstring>

// Without an image height, one image is taken to be as tall as the view.
CKickButton::CKickButton(const CRect& rect, CControlListener* controlListener,
                         std::int32_t controlTag, CBitmap* background,
                         const CPoint& backgroundOffset)
    : CKickButton(rect, controlListener, controlTag, rect.height(), background, backgroundOffset) {}

CKickButton::CKickButton(const CRect& rect, CControlListener* controlListener,
                         std::int32_t controlTag, CCoord imageHeight, CBitmap* background,
                         const CPoint& backgroundOffset)
    : KitControl(rect, controlListener, controlTag, background), offset(backgroundOffset),
      heightOfOneImage(imageHeight) {}

void CKickButton::draw(CDrawContext* context) {
    if (context && pBackground)
        KitImageStrip::draw(*pBackground, context, size, offset, pressed || value >= 0.5f ? 1 : 0,
                            heightOfOneImage);
    setDirty(false);
}

void CKickButton::setPressed(bool state) {
    if (pressed == state) return;
    pressed = state;
    setDirty(true);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    held = true;
    setPressed(size.pointInside(where));
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (held && (buttons & kLButton)) setPressed(size.pointInside(where));
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& where, const CButtonState& buttons) {
    if (!held) return kMouseEventHandled;
    // Cleared before the listener is called, so a second release arriving meanwhile does nothing.
    held = false;
    setPressed(false);
    // A release elsewhere is no kick, and neither is a cancelled press (the frame releases it
    // with no button, for example when the button leaves the tree mid-press).
    if (!(buttons & kLButton) || !size.pointInside(where)) return kMouseEventHandled;
    // Both changes lie within one edit bracket. The value rests at the minimum afterwards, with or
    // without a listener, so each kick starts from the same state.
    beginEdit();
    value = getMax();
    if (listener) listener->valueChanged(this);
    value = getMin();
    if (listener) listener->valueChanged(this);
    endEdit();
    setDirty(true);
    return kMouseEventHandled;
}

bool CKickButton::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CKickButton") == 0 || CControl::isTypeOf(type));
}
