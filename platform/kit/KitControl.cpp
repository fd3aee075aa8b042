/*
 * Balances edit brackets around the CControl calls, using the `editing` count to drop surplus ends
 * and close leftovers.
 */
#include "platform/kit/KitControl.h"

#include "platform/kit/CFrame.h"

#include <cmath>

KitControl::KitControl(const CRect& rect, CControlListener* controlListener,
                       std::int32_t controlTag, CBitmap* background)
    : CControl(rect, controlListener, controlTag, background) {}

void KitControl::endEdit() {
    if (editing <= 0) return;
    CControl::endEdit();
}

// Goes through the virtual endEdit, so an override must reach the base for the count to fall and
// the loop to end.
void KitControl::closeOpenEdits() {
    while (editing > 0) endEdit();
}

bool KitControl::removed(CView* parent) {
    if (!attachedFlag) return false;
    // The press and the focus end while the frame still knows the control, so the brackets
    // they close reach the editor.
    if (parentFrame) parentFrame->viewWillBeRemoved(this);
    closeOpenEdits();
    return CControl::removed(parent);
}

void KitControl::notifyIfChanged() {
    if (!isDirty()) return;
    if (listener) listener->valueChanged(this);
    invalid();
}

bool KitControl::applyWheel(float distance, CButtonState buttons) {
    // A NaN let through here would stay in value, as later sums would be NaN too.
    if (!getMouseEnabled() || !std::isfinite(distance)) return false;
    value += distance * ((buttons & kShift) ? wheelInc * 0.1f : wheelInc);
    bounceValue();
    // At a limit the value may not move; then no edit is opened, yet the wheel still counts as
    // used. With Shift, distance 2 and wheelInc 0.1 add 0.02.
    if (isDirty()) {
        beginEdit();
        notifyIfChanged();
        endEdit();
    }
    return true;
}
