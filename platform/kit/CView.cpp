#include "platform/kit/CView.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/CFrame.h"

#include <cstring>

CView::CView(const CRect& rect) : size(rect), mouseableArea(rect) {}

CView::CView(const CView& other)
    : CReferenceCounter(other), size(other.size), mouseableArea(other.mouseableArea),
      pBackground(other.pBackground), dirty(other.dirty), mouseEnabled(other.mouseEnabled),
      transparencyEnabled(other.transparencyEnabled), wantsFocus(other.wantsFocus),
      visible(other.visible) {
    if (pBackground) pBackground->remember();
}

CView::~CView() {
    if (pBackground) pBackground->forget();
}

void CView::draw(CDrawContext* context) {
    if (context && pBackground) pBackground->draw(context, size);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/) {
    draw(context);
}

void CView::setDirty(bool state) {
    dirty = state;
}

void CView::invalid() {
    setDirty(false);
    if (!parentFrame || !attachedFlag) return;
    CRect rect = size;
    localToFrame(rect);
    parentFrame->invalidRect(rect);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}

bool CView::onWheel(const CPoint&, const float&, const CButtonState&) {
    return false;
}

bool CView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                    const CButtonState& buttons) {
    return axis == kMouseWheelAxisY && onWheel(where, distance, buttons);
}

std::int32_t CView::onKeyDown(VstKeyCode&) {
    return -1;
}
std::int32_t CView::onKeyUp(VstKeyCode&) {
    return -1;
}

bool CView::hitTest(const CPoint& where, const CButtonState&) {
    return mouseableArea.pointInside(where);
}

void CView::setVisible(bool state) {
    if (visible == state) return;
    visible = state;
    // Shown or hidden, the place it covers changes.
    if (parentFrame && attachedFlag) {
        CRect rect = size;
        localToFrame(rect);
        parentFrame->invalidRect(rect);
    }
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    if (invalidate) invalid();
    size = rect;
    mouseableArea = rect;
    if (invalidate) invalid();
}

bool CView::attached(CView* parent) {
    parentView = parent;
    parentFrame = parent ? parent->getFrame() : nullptr;
    attachedFlag = true;
    return true;
}

bool CView::removed(CView* /*parent*/) {
    if (!attachedFlag) return false;
    if (parentFrame) parentFrame->viewWillBeRemoved(this);
    parentView = nullptr;
    parentFrame = nullptr;
    attachedFlag = false;
    return true;
}

CRect& CView::localToFrame(CRect& rect) const {
    CPoint origin(0, 0);
    localToFrame(origin);
    rect.offset(origin.x, origin.y);
    return rect;
}

CPoint& CView::localToFrame(CPoint& where) const {
    for (const CView* p = parentView; p && p != parentFrame; p = p->getParentView())
        where.offset(p->getViewSize().left, p->getViewSize().top);
    return where;
}

CPoint& CView::frameToLocal(CPoint& where) const {
    for (const CView* p = parentView; p && p != parentFrame; p = p->getParentView())
        where.offset(-p->getViewSize().left, -p->getViewSize().top);
    return where;
}

void CView::setBackground(CBitmap* background) {
    if (background == pBackground) return;
    if (background) background->remember();
    if (pBackground) pBackground->forget();
    pBackground = background;
    setDirty(true);
}

bool CView::isTypeOf(const char* type) const {
    return type && std::strcmp(type, "CView") == 0;
}
