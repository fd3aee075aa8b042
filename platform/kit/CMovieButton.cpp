/*
 * Treats a press as a toggle that can still be taken back. onMouseDown saves the value in
 * buttonState, and each move chooses between that saved value and its opposite by the pointer's
 * position. onMouseUp leaves the value as the last move set it and ends the edit.
 */
#include "platform/kit/CMovieButton.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/KitImageStrip.h"

#include <cstring>

CMovieButton::CMovieButton(const CRect& rect, CControlListener* controlListener,
                           std::int32_t controlTag, CBitmap* background,
                           const CPoint& backgroundOffset)
    : CMovieButton(rect, controlListener, controlTag, rect.height(), background, backgroundOffset) {
}

CMovieButton::CMovieButton(const CRect& rect, CControlListener* controlListener,
                           std::int32_t controlTag, CCoord imageHeight, CBitmap* background,
                           const CPoint& backgroundOffset)
    : KitControl(rect, controlListener, controlTag, background), offset(backgroundOffset),
      heightOfOneImage(imageHeight) {}

void CMovieButton::draw(CDrawContext* context) {
    if (context && pBackground)
        KitImageStrip::draw(*pBackground, context, size, offset, value >= 0.5f ? 1 : 0,
                            heightOfOneImage);
    setDirty(false);
}

CMouseEventResult CMovieButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    buttonState = value;
    beginEdit();
    // Running the move step at once makes the toggle take effect on the press, without waiting for
    // the pointer to move.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CMovieButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventHandled;
    const float toggled = buttonState >= 0.5f ? 0.0f : 1.0f;
    // Derived from the entry state, not the current value, so repeated moves inside do not flip it
    // back and forth. An entry state of 0.3 gives 1 inside and 0.3 again outside.
    value = size.pointInside(where) ? toggled : buttonState;
    if (isDirty()) {
        if (listener) listener->valueChanged(this);
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CMovieButton::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    return kMouseEventHandled;
}

bool CMovieButton::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CMovieButton") == 0 || CControl::isTypeOf(type));
}
