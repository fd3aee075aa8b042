/*
 * Gates the kit container's drawing and event handlers behind the hidden flag: while it is set
 * they return early, otherwise drawing, presses, releases and wheel turns go on to the base class.
 * Moves differ, because a child that took the press, held in mouseDownView, gets them directly and
 * can lose the capture by its answer. setHidden changes the flag and the kit's own visibility
 * together, so the two stay in step.
 */
#include "gui/CGViewContainer.h"

#include <cstring>

CGViewContainer::CGViewContainer(const CRect& rect, CFrame* frame, CBitmap* background,
                                 bool startHidden)
    : CViewContainer(rect, frame, background), hidden(startHidden) {
    // Matches the kit's visibility to the flag from the start, as setHidden does later.
    visible = !startHidden;
}

CGViewContainer::~CGViewContainer() = default;

void CGViewContainer::draw(CDrawContext* context) {
    if (hidden) return;
    CViewContainer::drawRect(context, size);
}

void CGViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (hidden) return;
    CViewContainer::drawRect(context, updateRect);
}

CMouseEventResult CGViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (hidden) return kMouseEventNotHandled;
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CGViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
    if (hidden || !mouseDownView) return kMouseEventNotHandled;
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CGViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (hidden) return kMouseEventNotHandled;
    if (!mouseDownView) {
        CViewContainer::onMouseMoved(where, buttons);
        return kMouseEventNotHandled;
    }
    CView* view = mouseDownView;
    // The handler could drop this child from the container, so a reference holds it until the
    // comparison below.
    KeepReference keep(view);
    // The child gets coordinates relative to this container: with its corner at (100, 40), the
    // point (130, 55) becomes (30, 15).
    CPoint local(where.x - size.left, where.y - size.top);
    const CMouseEventResult result = view->onMouseMoved(local, buttons);
    // A child that does not implement moves keeps the press, so its release still comes.
    if (result == kMouseEventHandled || result == kMouseEventNotImplemented)
        return kMouseEventHandled;
    // Cleared only if the handler has not already changed the capture itself.
    if (mouseDownView == view) mouseDownView = nullptr;
    return kMouseEventNotHandled;
}

bool CGViewContainer::hitTest(const CPoint& where, const CButtonState& /*buttons*/) {
    if (hidden) return false;
    return where.x >= mouseableArea.left && where.x <= mouseableArea.right &&
           where.y >= mouseableArea.top && where.y <= mouseableArea.bottom;
}

bool CGViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis,
                              const float& distance, const CButtonState& buttons) {
    if (hidden) return false;
    return CViewContainer::onWheel(where, axis, distance, buttons);
}

bool CGViewContainer::onWheel(const CPoint& where, const float& distance,
                              const CButtonState& buttons) {
    if (hidden) return false;
    // Goes through the virtual axis overload, so an override of that form sees these turns too.
    return onWheel(where, kMouseWheelAxisY, distance, buttons);
}

void CGViewContainer::setHidden(bool state) {
    hidden = state;
    setVisible(!state);
    setDirty(true);
}

bool CGViewContainer::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CGViewContainer") == 0 || CViewContainer::isTypeOf(type));
}
