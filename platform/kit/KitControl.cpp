#include "platform/kit/KitControl.h"

#include "platform/kit/CFrame.h"

KitControl::KitControl(const CRect& rect, CControlListener* controlListener,
                       std::int32_t controlTag, CBitmap* background)
    : CControl(rect, controlListener, controlTag, background) {}

void KitControl::endEdit() {
    if (editing <= 0) return;
    CControl::endEdit();
}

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
