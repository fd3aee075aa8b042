/*
 * Keeps child views in a doubly linked list and routes drawing, mouse input and attachment through
 * it. Drawing walks from pFirstView to pLastView, while hit searches walk backwards, so the view
 * painted last is asked first. Points and rectangles arrive in the parent's coordinates and are
 * shifted by size.left and size.top before a child sees them. A handled press is remembered in
 * mouseDownView, which steers later moves and the release until it is cleared. Calls into children
 * may change the list, so the mouse handlers hold a reference and look the node up again.
 */
#include "platform/kit/CViewContainer.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/CFrame.h"

#include <cstring>

CViewContainer::CViewContainer(const CRect& rect, CFrame* frame, CBitmap* background)
    : CView(rect) {
    parentFrame = frame;
    if (background) setBackground(background);
    dirty = false;
}

// The list and mouseDownView start out empty, since they are not taken from `other`. Each child is
// duplicated through its own newCopy and appended, which keeps the drawing order; a child whose
// newCopy gives null is left out.
CViewContainer::CViewContainer(const CViewContainer& other)
    : CView(other), backgroundColor(other.backgroundColor),
      backgroundOffset(other.backgroundOffset) {
    for (CCView* node = other.pFirstView; node; node = node->pNext)
        if (CView* copy = node->pView->newCopy()) addView(copy);
}

CViewContainer::~CViewContainer() {
    removeAll(true);
}

CCView* CViewContainer::findNode(const CView* view) const {
    for (CCView* node = pFirstView; node; node = node->pNext)
        if (node->pView == view) return node;
    return nullptr;
}

// Joins the neighbours, or moves the list ends where there is no neighbour: for a sole child both
// pFirstView and pLastView become null. Frees the node but leaves the view's reference alone, so
// callers decide about forget.
void CViewContainer::unlink(CCView* node) {
    (node->pPrevious ? node->pPrevious->pNext : pFirstView) = node->pNext;
    (node->pNext ? node->pNext->pPrevious : pLastView) = node->pPrevious;
    delete node;
}

bool CViewContainer::addView(CView* view) {
    return addView(view, nullptr);
}

bool CViewContainer::addView(CView* view, CView* before) {
    // A second node for the same view would drop its reference twice on removal, and a container
    // holding itself would recurse without end. On false nothing is linked, and the reference
    // stays with the caller.
    if (!view || view == this || findNode(view)) return false;
    CCView* node = new CCView;
    node->pView = view;
    CCView* next = before ? findNode(before) : nullptr;
    if (next) {
        node->pNext = next;
        node->pPrevious = next->pPrevious;
        (next->pPrevious ? next->pPrevious->pNext : pFirstView) = node;
        next->pPrevious = node;
    } else {
        node->pPrevious = pLastView;
        (pLastView ? pLastView->pNext : pFirstView) = node;
        pLastView = node;
    }
    // Linked before it is attached, so its attached may add further views here.
    if (attachedFlag) {
        view->attached(this);
        view->invalid();
    }
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
    if (!view || !findNode(view)) return false;
    if (attachedFlag) {
        // Must come before removed: a container's invalidRect does nothing once attachedFlag is
        // off.
        view->invalid();
        view->removed(this);
    }
    if (mouseDownView == view) mouseDownView = nullptr;
    // The node is looked up again: removed may have changed the list.
    if (CCView* node = findNode(view)) unlink(node);
    // Without withForget the list's reference passes to the caller, who must drop it.
    if (withForget) view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    // Focus, hover and capture inside go first (a captured view gets its release) while the
    // tree is still whole.
    if (parentFrame && attachedFlag)
        for (CCView* node = pFirstView; node; node = node->pNext)
            parentFrame->viewWillBeRemoved(node->pView);
    mouseDownView = nullptr;
    if (parentFrame && attachedFlag && pFirstView) invalid();
    // The head is read afresh each turn and unlinked before removed runs, so the loop holds no
    // node across the callback and the child is no longer found by isChild.
    while (pFirstView) {
        CView* view = pFirstView->pView;
        unlink(pFirstView);
        if (view->isAttached()) view->removed(this);
        if (withForget) view->forget();
    }
    return true;
}

bool CViewContainer::isChild(CView* view) const {
    return view && findNode(view);
}

int CViewContainer::getNbViews() const {
    int count = 0;
    for (CCView* node = pFirstView; node; node = node->pNext) ++count;
    return count;
}

CView* CViewContainer::getView(int index) const {
    // Past the end the walk runs out and gives null: with three children, index 2 is the last one
    // and index 3 gives null.
    if (index < 0) return nullptr;
    for (CCView* node = pFirstView; node; node = node->pNext, --index)
        if (index == 0) return node->pView;
    return nullptr;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
    const CPoint local(where.x - size.left, where.y - size.top);
    for (CCView* node = pLastView; node; node = node->pPrevious) {
        CView* view = node->pView;
        if (!view->isVisible() || !view->getViewSize().pointInside(local)) continue;
        // The answer of a child container is final: if nothing inside it lies under the point the
        // result is null, not the container or a sibling below it.
        if (deep)
            if (auto* container = dynamic_cast<CViewContainer*>(view))
                return container->getViewAt(local, deep);
        return view;
    }
    return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color) {
    backgroundColor = color;
    setDirty(true);
}

void CViewContainer::draw(CDrawContext* context) {
    drawRect(context, size);
}

// `updateRect` is in the parent's coordinates, the clip in those of the context. With size
// (10,20,110,120), offset (5,5), a wide clip and updateRect (0,0,50,50), area is (10,20,50,50),
// clip (15,25,55,55), origin (15,25) and local (0,0,40,30). An empty clip returns before the
// context or the dirty flag is touched.
void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (!context) return;
    const CPoint savedOffset = context->getOffset();
    const CRect savedClip = context->getClipRect();
    CRect area = updateRect;
    area.bound(size);
    CRect clip = area;
    clip.offset(savedOffset.x, savedOffset.y);
    clip.bound(savedClip);
    if (clip.isEmpty()) return;

    const CPoint origin(savedOffset.x + size.left, savedOffset.y + size.top);
    context->setOffset(origin);
    context->setClipRect(clip);
    CRect local = area;
    local.offset(-size.left, -size.top);
    // With transparency on, whatever the parent painted here stays visible beneath the children.
    if (!transparencyEnabled) drawBackgroundRect(context, local);
    for (CCView* node = pFirstView; node; node = node->pNext) {
        CView* view = node->pView;
        if (!view->isVisible() || !view->getViewSize().rectOverlap(local)) continue;
        CRect childArea = view->getViewSize();
        childArea.bound(local);
        CRect childClip = childArea;
        childClip.offset(origin.x, origin.y);
        childClip.bound(clip);
        context->setClipRect(childClip);
        view->drawRect(context, childArea);
        // A child may leave another offset behind, and the next one relies on origin. The clip
        // needs no such reset, as it is set anew before each child.
        context->setOffset(origin);
    }
    context->setClipRect(savedClip);
    context->setOffset(savedOffset);
    dirty = false;
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& updateRect) {
    if (backgroundColor.alpha != 0) {
        const CColor savedFill = context->getFillColor();
        context->setFillColor(backgroundColor);
        context->fillRect(updateRect);
        context->setFillColor(savedFill);
    }
    if (pBackground) {
        // Taking the source from the local position keeps partial redraws aligned with a full one:
        // updateRect.left 30 and offset 5 start at bitmap column 35.
        const CPoint source(updateRect.left + backgroundOffset.x,
                            updateRect.top + backgroundOffset.y);
        pBackground->draw(context, updateRect, source);
    }
}

void CViewContainer::invalidRect(const CRect& rect) {
    if (!parentFrame || !attachedFlag) return;
    // Goes from local to the parent's coordinates first, then up to the frame's.
    CRect inFrame = rect;
    inFrame.offset(size.left, size.top);
    localToFrame(inFrame);
    parentFrame->invalidRect(inFrame);
}

// Unlike getViewAt, this skips mouse-disabled children and lets hitTest decide, so a child can
// refuse a point inside its rectangle.
CView* CViewContainer::childForMouse(const CPoint& local, const CButtonState& buttons) const {
    for (CCView* node = pLastView; node; node = node->pPrevious) {
        CView* view = node->pView;
        if (view->isVisible() && view->getMouseEnabled() && view->hitTest(local, buttons))
            return view;
    }
    return nullptr;
}

// Offers the press from the top child down until one answers something other than not handled or
// not implemented. Only kMouseEventHandled sets mouseDownView; other final results are returned
// without capture, so no moves or release are routed to that child.
CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
    CPoint local(where.x - size.left, where.y - size.top);
    for (CCView* node = pLastView; node;) {
        CView* view = node->pView;
        if (!view->isVisible() || !view->getMouseEnabled() || !view->hitTest(local, buttons)) {
            node = node->pPrevious;
            continue;
        }
        KeepReference keep(view);
        if (auto* control = dynamic_cast<CControl*>(view))
            if (CControlListener* listener = control->getListener())
                if (listener->controlModifierClicked(control, buttons) != 0)
                    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        // A fresh copy for each child, so one that alters its point does not shift the press for
        // those below.
        CPoint point = local;
        const CMouseEventResult result = view->onMouseDown(point, buttons);
        // The handler may have removed the view and freed its node. A view no longer in the list
        // is not captured, and if it also declined the press, the search stops for want of a place
        // to go on from.
        node = findNode(view);
        if (result == kMouseEventHandled && node) mouseDownView = view;
        if (result != kMouseEventNotHandled && result != kMouseEventNotImplemented) return result;
        if (!node) break;
        node = node->pPrevious;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
    CView* view = mouseDownView;
    if (!view) return kMouseEventNotHandled;
    // Cleared before the call, so a release arriving from within the handler finds no press and is
    // not delivered twice.
    mouseDownView = nullptr;
    KeepReference keep(view);
    CPoint local(where.x - size.left, where.y - size.top);
    view->onMouseUp(local, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    CPoint local(where.x - size.left, where.y - size.top);
    if (CView* view = mouseDownView) {
        KeepReference keep(view);
        const CMouseEventResult result = view->onMouseMoved(local, buttons);
        // A view that refuses a move gives up the press; one that does not implement moves
        // keeps it, so its release still comes.
        if (result == kMouseEventNotHandled) {
            // Compared again because the handler may already have cleared or replaced the captured
            // view.
            if (mouseDownView == view) mouseDownView = nullptr;
            return kMouseEventNotHandled;
        }
        return kMouseEventHandled;
    }
    CView* view = childForMouse(local, buttons);
    if (!view) return kMouseEventNotHandled;
    KeepReference keep(view);
    // With no press held, the move goes to whichever child is hit now, and its result is passed on
    // unchanged.
    return view->onMouseMoved(local, buttons);
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance,
                             const CButtonState& buttons) {
    return onWheel(where, kMouseWheelAxisY, distance, buttons);
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis,
                             const float& distance, const CButtonState& buttons) {
    const CPoint local(where.x - size.left, where.y - size.top);
    CView* view = childForMouse(local, buttons);
    if (!view) return false;
    KeepReference keep(view);
    // A wheel turn is offered to one child only; if that child declines, siblings below are not
    // tried.
    return view->onWheel(local, axis, distance, buttons);
}

bool CViewContainer::attached(CView* parent) {
    CView::attached(parent);
    // A child added by another child's attached is attached by addView already.
    for (CCView* node = pFirstView; node; node = node->pNext)
        if (!node->pView->isAttached()) node->pView->attached(this);
    return true;
}

bool CViewContainer::removed(CView* parent) {
    if (!attachedFlag) return false;
    // The frame is told while the children are still attached, so it can let go of views inside an
    // intact subtree.
    if (parentFrame) parentFrame->viewWillBeRemoved(this);
    for (CCView* node = pFirstView; node; node = node->pNext)
        if (node->pView->isAttached()) node->pView->removed(this);
    mouseDownView = nullptr;
    return CView::removed(parent);
}

// Follows the chain of captured containers downwards. It ends at a view that is no container or at
// a container without a press, since the cast then gives null.
void CViewContainer::clearMouseDownView() {
    CView* view = mouseDownView;
    mouseDownView = nullptr;
    if (auto* container = dynamic_cast<CViewContainer*>(view)) container->clearMouseDownView();
}

bool CViewContainer::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CViewContainer") == 0 || CView::isTypeOf(type));
}
