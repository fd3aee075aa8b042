/*
 * Filters presses, then runs the toggle gesture: the current value becomes the button state, the
 * edit opens, and the press is handled as a first move, so a value change there falls inside the
 * edit.
 */
#include "gui/CMovieButton3.h"

#include <cstring>

CMovieButton3::CMovieButton3(const CRect& rect, CControlListener* controlListener,
                             std::int32_t controlTag, CBitmap* background,
                             const CPoint& backgroundOffset)
    : CMovieButton(rect, controlListener, controlTag, background, backgroundOffset) {}

CMouseEventResult CMovieButton3::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // Tested first, so kApple together with the left button is refused as well.
    if (buttons & kApple) return kMouseEventNotImplemented;
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    setButtonState(value);
    beginEdit();
    return CMovieButton::onMouseMoved(where, buttons);
}

bool CMovieButton3::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CMovieButton3") == 0 || CMovieButton::isTypeOf(type));
}
