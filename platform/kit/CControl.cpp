/*
 * Holds a control's value, tracks whether it still has to be drawn, and brackets edits. setValue
 * stores and then limits the value; isDirty compares it with the value recorded by the last
 * setDirty(false). Edit brackets go to the frame first, then to the listener.
 */
#include "platform/kit/CControl.h"

#include "platform/kit/CFrame.h"

#include <cmath>
#include <cstring>

CControl::CControl(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                   CBitmap* background)
    : CView(rect), listener(controlListener), tag(controlTag) {
    if (background) setBackground(background);
    // Makes oldValue equal to value; their initial 1.0 and 0.0 would otherwise read as a change.
    setDirty(false);
}

// The edit count is not copied, so a copy made during an edit starts outside any bracket.
CControl::CControl(const CControl& other)
    : CView(other), listener(other.listener), tag(other.tag), value(other.value),
      oldValue(other.oldValue), defaultValue(other.defaultValue), vmin(other.vmin),
      vmax(other.vmax), wheelInc(other.wheelInc) {}

void CControl::setValue(float newValue) {
    value = newValue;
    bounceValue();
}

void CControl::bounceValue() {
    // NaN needs its own test because every comparison with it is false.
    if (std::isnan(value) || value < vmin) value = vmin;
    if (value > vmax) value = vmax;
}

bool CControl::checkDefaultValue(CButtonState buttons) {
    // Double-click is masked out, so the second click of a pair resets as well.
    if ((buttons & ~kDoubleClick) != (kControl | kLButton)) return false;
    beginEdit();
    setValue(getDefaultValue());
    if (isDirty() && listener) listener->valueChanged(this);
    endEdit();
    return true;
}

bool CControl::isDirty() const {
    return dirty || value != oldValue;
}

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    // Clean means drawn with the current value.
    if (!state) oldValue = value;
}

void CControl::beginEdit() {
    ++editing;
    // The frame hears of the edit just while the control is attached; the listener hears of it
    // either way.
    if (parentFrame && attachedFlag) parentFrame->beginEdit(tag);
    if (listener) listener->controlBeginEdit(this);
}

void CControl::endEdit() {
    if (editing > 0) --editing;
    if (parentFrame && attachedFlag) parentFrame->endEdit(tag);
    if (listener) listener->controlEndEdit(this);
}

bool CControl::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CControl") == 0 || CView::isTypeOf(type));
}
