/*
 * Turns presses that the children leave alone into moves of the whole page. A press sets the
 * dragging flag and the last pointer position, moves work from these two, and the release clears
 * the flag. While no drag is under way, moves and releases go to the base container and so to its
 * usual handling.
 */
#include "gui/nDraggablePage.h"

#include "platform/kit/CFrame.h"

#include <cstring>

nDraggablePage::nDraggablePage(const CRect& rect, CFrame* frame, std::int32_t controlTag,
                               std::int32_t number, CBitmap* background)
    : nPage(rect, frame, controlTag, number, background) {}

CMouseEventResult nDraggablePage::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (hidden) return kMouseEventNotHandled;
    // The children are asked first, so a control on the page keeps its own press and no drag
    // begins.
    const CMouseEventResult result = CViewContainer::onMouseDown(where, buttons);
    if (result != kMouseEventNotHandled && result != kMouseEventNotImplemented) return result;
    dragging = true;
    lastPosition = where;
    return kMouseEventHandled;
}

CMouseEventResult nDraggablePage::onMouseUp(CPoint& where, const CButtonState& buttons) {
    if (hidden) {
        dragging = false;
        return kMouseEventNotHandled;
    }
    if (!dragging) return CGViewContainer::onMouseUp(where, buttons);
    dragging = false;
    return kMouseEventHandled;
}

CMouseEventResult nDraggablePage::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (hidden) {
        dragging = false;
        return kMouseEventNotHandled;
    }
    if (!dragging) return CGViewContainer::onMouseMoved(where, buttons);
    CRect rect = size;
    rect.offset(where.x - lastPosition.x, where.y - lastPosition.y);
    // Stored before the clamp, so movement beyond an edge is not made up later: with the page at
    // left 0, 30 pixels left and then 10 right puts it at 10.
    lastPosition = where;
    keepInsideFrame(rect);
    // No invalidation here, since the whole frame is invalidated below, which covers both the old
    // and the new place.
    setViewSize(rect, false);
    setMouseableArea(rect);
    if (parentFrame) parentFrame->invalid();
    return kMouseEventHandled;
}

void nDraggablePage::keepInsideFrame(CRect& rect) const {
    if (!parentFrame) return;
    // The frame's edges in the parent's coordinates (the same as the frame's when the parent lies
    // at the frame's origin).
    CPoint origin(0, 0);
    localToFrame(origin);
    const CRect& frameSize = parentFrame->getViewSize();
    // With the parent at (20, 10) in an 800 wide frame, left is -20 and right is 780.
    const CCoord left = -origin.x, top = -origin.y;
    const CCoord right = left + frameSize.width(), bottom = top + frameSize.height();
    // The later test wins when the page is larger than the frame: 900 wide at left 5 in a frame
    // from 0 to 800, it is shifted by -105 and ends with its left edge at -100.
    if (rect.left < left) rect.offset(left - rect.left, 0);
    if (rect.right > right) rect.offset(right - rect.right, 0);
    if (rect.top < top) rect.offset(0, top - rect.top);
    if (rect.bottom > bottom) rect.offset(0, bottom - rect.bottom);
}

bool nDraggablePage::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nDraggablePage") == 0 || nPage::isTypeOf(type));
}
