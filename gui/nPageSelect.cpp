/*
 * Keeps a tentative value while the button is down and reports it on release.
 */
#include "gui/nPageSelect.h"

#include <cstring>

nPageSelect::nPageSelect(const CRect& rect, CControlListener* controlListener,
                         std::int32_t controlTag, std::int32_t select)
    : CControl(rect, controlListener, controlTag, nullptr), selectValue(select) {}

void nPageSelect::draw(CDrawContext* /*context*/) {
    setDirty(false);
}

CMouseEventResult nPageSelect::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // Saved first, because the call below may already replace the value.
    valueAtPress = value;
    return onMouseMoved(where, buttons);
}

CMouseEventResult nPageSelect::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // With select value 2 and old value 0, dragging out gives 0 and coming back gives 2. The
    // listener hears of neither until the release.
    value = size.pointInside(where) ? static_cast<float>(selectValue) : valueAtPress;
    return kMouseEventHandled;
}

CMouseEventResult nPageSelect::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    if (listener) listener->valueChanged(this);
    return kMouseEventHandled;
}

bool nPageSelect::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nPageSelect") == 0 || CControl::isTypeOf(type));
}
