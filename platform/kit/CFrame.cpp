/*
 * Turns invalidations and window events into painting and view calls. Invalid rectangles and the
 * views' dirty flags gather until idle, which draws them through one CDrawContext into the back
 * buffer and then blits them. Mouse dispatch records the pointer, updates the hover view outside a
 * drag and hands the event to the CViewContainer handlers; mouseDownView tells whether a press is
 * captured. Focus, hover and captured views are plain pointers, so viewWillBeRemoved must run
 * while a leaving view is still linked to its parents.
 */
#include "platform/kit/CFrame.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/FrameWindow.h"
#include "platform/kit/KitClock.h"
#include "platform/kit/PngCodec.h"
#include "platform/kit/VSTGUIEditorInterface.h"

#include <cstdlib>
#include <cstring>

namespace {

CFrame::WindowFactory windowFactory = nullptr;

// A second press of the same button within this time and distance is a double click.
constexpr std::int64_t kDoubleClickMs = 400;
constexpr CCoord kDoubleClickDistance = 4;
// Past this many separate rectangles the next idle repaints their union instead.
constexpr std::size_t kMaxDirtyRects = 32;

constexpr CButtonState kMouseButtons = kLButton | kMButton | kRButton;
constexpr CButtonState kModifiers = kShift | kControl | kAlt;

// The bits a backend may pass: buttons and modifiers; the frame adds the double click itself
// and never sets kApple.
CButtonState incoming(CButtonState buttons) {
    return buttons & (kMouseButtons | kModifiers);
}

// Here count is in pixels, not bytes. Alpha is set to 255 up front because the drawing calls,
// bitmaps aside, leave the target's alpha byte alone.
void fillOpaqueBlack(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        pixels[0] = pixels[1] = pixels[2] = 0;
        pixels[3] = 255;
    }
}

} // namespace

void CFrame::setWindowFactory(WindowFactory factory) {
    windowFactory = factory;
}

CFrame::CFrame(const CRect& rect, void* parentWindow, VSTGUIEditorInterface* owner)
    : CViewContainer(CRect(0, 0, rect.width(), rect.height()), this), systemWindow(parentWindow),
      editor(owner) {
    attachedFlag = true;
    // A size without area becomes the empty rectangle: no buffer is allocated, and idle returns at
    // once.
    if (size.width() <= 0 || size.height() <= 0) size = mouseableArea = CRect();
    const std::size_t count = static_cast<std::size_t>(size.width()) * size.height();
    if (count) {
        backBuffer.reset(new std::uint8_t[count * 4]);
        fillOpaqueBlack(backBuffer.get(), count);
    }
    // Comes after the size and the buffer are set up, since the factory receives this frame and
    // may already ask for them.
    if (systemWindow && windowFactory) window.reset(windowFactory(*this, systemWindow));
    invalid();
}

// The order matters: ending the capture calls both the captured view and the window, and dropping
// the focus calls the focus view, so views and window must still exist. The window goes after the
// views.
CFrame::~CFrame() {
    cancelMouseCapture();
    setFocusView(nullptr);
    hoverView = nullptr;
    removeAll(true);
    window.reset();
    attachedFlag = false;
}

void CFrame::setWindow(FrameWindow* newWindow) {
    window.reset(newWindow);
    if (window) window->setSize(size.width(), size.height());
    invalid();
}

// The new buffer is allocated before the old one is let go. Waiting rectangles belong to the old
// size and are dropped, and painted is reset so that an expose paints before it blits.
bool CFrame::setSize(CCoord width, CCoord height) {
    if (width <= 0 || height <= 0) return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[count * 4]);
    fillOpaqueBlack(pixels.get(), count);
    backBuffer = std::move(pixels);
    size = mouseableArea = CRect(0, 0, width, height);
    dirtyRects.clear();
    painted = false;
    if (window) window->setSize(width, height);
    invalid();
    return true;
}

void CFrame::invalid() {
    addDirtyRect(size);
}

void CFrame::invalidRect(const CRect& rect) {
    addDirtyRect(rect);
}

void CFrame::addDirtyRect(CRect rect) {
    rect.bound(size);
    if (rect.isEmpty()) return;
    // Overlapping rectangles are merged, so each pixel is painted once an idle.
    for (std::size_t i = 0; i < dirtyRects.size();) {
        if (dirtyRects[i].rectOverlap(rect)) {
            rect.unite(dirtyRects[i]);
            dirtyRects.erase(dirtyRects.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown rectangle may now reach one that was already passed, so the search
            // restarts. With (0,0,10,10) and (8,20,30,30) waiting, adding (20,0,30,25) misses the
            // first, merges with the second into (8,0,30,30), and then overlaps the first.
            i = 0;
        } else {
            ++i;
        }
    }
    dirtyRects.push_back(rect);
    if (dirtyRects.size() > kMaxDirtyRects) {
        CRect all;
        for (const CRect& r : dirtyRects) all.unite(r);
        dirtyRects.assign(1, all);
    }
}

// The origin is the container's top left in frame coordinates. A container at (10,20) with a child
// at (5,5) gives the child's place as (15,25), which in turn is the origin for that child's
// children. Children of a hidden container are not visited, so their flags stay set.
void CFrame::collectDirtyViews(CViewContainer& container, CPoint origin) {
    for (CCView* node = container.getFirstChild(); node; node = node->pNext) {
        CView* view = node->pView;
        CRect rect = view->getViewSize();
        rect.offset(origin.x, origin.y);
        auto* inner = dynamic_cast<CViewContainer*>(view);
        // A container's own flag only: its children are looked at one by one.
        if (inner ? inner->CView::isDirty() : view->isDirty()) {
            addDirtyRect(rect);
            view->setDirty(false);
        }
        if (inner && inner->isVisible()) collectDirtyViews(*inner, CPoint(rect.left, rect.top));
    }
}

void CFrame::idle() {
    if (insideIdle || !backBuffer) return;
    insideIdle = true;
    if (CView::isDirty()) {
        addDirtyRect(size);
        dirty = false;
    }
    collectDirtyViews(*this, CPoint(0, 0));
    if (!dirtyRects.empty()) {
        // Moved to a local list, so an invalidation raised while views draw waits for the next
        // idle instead of changing the list being walked. The clear puts the moved-from vector
        // into a known state.
        const std::vector<CRect> rects = std::move(dirtyRects);
        dirtyRects.clear();
        CDrawContext context(backBuffer.get(), size.width(), size.height(), getBackBufferStride());
        for (const CRect& rect : rects) {
            context.setOffset(CPoint(0, 0));
            context.setClipRect(rect);
            drawRect(&context, rect);
        }
        painted = true;
        if (window)
            for (const CRect& rect : rects) window->blit(rect);
    }
    insideIdle = false;
}

void CFrame::drawBackgroundRect(CDrawContext* context, const CRect& updateRect) {
    // Nothing of an earlier picture shows through translucent views: black first, unless an
    // opaque background picture covers the whole rectangle anyway.
    const CRect pictureArea = pBackground ? CRect(-backgroundOffset.x, -backgroundOffset.y,
                                                  pBackground->getWidth() - backgroundOffset.x,
                                                  pBackground->getHeight() - backgroundOffset.y)
                                          : CRect();
    // If clipping to the picture changes the rectangle, part of it lies outside. A 100 x 50
    // picture at offset (0,0) cuts (0,0,100,60) to (0,0,100,50), so black is filled first unless
    // the background colour is opaque.
    CRect covered = updateRect;
    covered.bound(pictureArea);
    const bool hidden = backgroundColor.alpha == 255 ||
                        (pBackground && pBackground->isOpaque() && covered == updateRect);
    if (!hidden) {
        const CColor savedFill = context->getFillColor();
        context->setFillColor(kBlackCColor);
        context->fillRect(updateRect);
        context->setFillColor(savedFill);
    }
    CViewContainer::drawBackgroundRect(context, updateRect);
}

// Null clears the focus. Setting the view that already has it makes no call.
void CFrame::setFocusView(CView* view) {
    if (view == focusView) return;
    CView* old = focusView;
    focusView = view;
    if (old) old->looseFocus();
}

void CFrame::beginEdit(std::int32_t index) {
    if (editor) editor->beginEdit(index);
}

void CFrame::endEdit(std::int32_t index) {
    if (editor) editor->endEdit(index);
}

// A view counts as inside itself; a null view is inside nothing.
bool CFrame::isInside(const CView* view, const CView* ancestor) {
    for (const CView* p = view; p; p = p->getParentView())
        if (p == ancestor) return true;
    return false;
}

// Descends from the frame to the deepest view that takes the mouse, making the point relative to
// each container on the way. For (30,40) and a container at (10,20), that container's children are
// asked about (20,20). Null means that no child of the frame was hit.
CView* CFrame::mouseViewAt(const CPoint& where) const {
    const CView* view = this;
    CPoint point = where;
    while (auto* container = dynamic_cast<const CViewContainer*>(view)) {
        const CRect& rect = container->getViewSize();
        const CPoint local(point.x - rect.left, point.y - rect.top);
        CView* child = container->childForMouse(local, 0);
        if (!child) break;
        view = child;
        point = local;
    }
    return view == this ? nullptr : const_cast<CView*>(view);
}

void CFrame::updateHover(const CPoint& where, CButtonState buttons) {
    CView* target = mouseViewAt(where);
    if (target == hoverView) return;
    CView* old = hoverView;
    // Stored before the exit call, so that if the handler removes the target, viewWillBeRemoved
    // can clear hoverView and the check below skips the enter.
    hoverView = target;
    if (old) {
        KeepReference keep(old);
        CPoint point = where;
        old->frameToLocal(point);
        old->onMouseExited(point, buttons);
    }
    // The exit may have changed the tree; enter only a view that is still in it.
    if (target && hoverView == target) {
        KeepReference keep(target);
        CPoint point = where;
        target->frameToLocal(point);
        target->onMouseEntered(point, buttons);
    }
}

void CFrame::dispatchMouseDown(const CPoint& where, CButtonState buttons) {
    buttons = incoming(buttons);
    mouseLocation = where;
    if (mouseDownView) return; // a second button during a drag goes nowhere
    const std::int64_t now = kitClock().milliseconds();
    const CButtonState button = buttons & kMouseButtons;
    // Both limits are inclusive, and a clock that ran backwards gives no double click. Presses at
    // 1000 and 1350 ms, 3 pixels apart, make one; a third at 1500 ms counts as a first press,
    // because the second cleared lastPressValid.
    if (lastPressValid && button == lastPressButton && now - lastPressMs <= kDoubleClickMs &&
        now >= lastPressMs && std::abs(where.x - lastPressWhere.x) <= kDoubleClickDistance &&
        std::abs(where.y - lastPressWhere.y) <= kDoubleClickDistance) {
        buttons |= kDoubleClick;
        lastPressValid = false; // a third press starts anew
    } else {
        lastPressValid = true;
        lastPressMs = now;
        lastPressWhere = where;
        lastPressButton = button;
    }
    mouseButtons = buttons;
    updateHover(where, buttons & kModifiers);
    // A press outside the focus view takes the focus away.
    if (focusView) {
        // Settled before the press is delivered, so a focus taken by the press handler is not
        // removed again here.
        CView* target = mouseViewAt(where);
        if (!target || !isInside(target, focusView)) setFocusView(nullptr);
    }
    CPoint point = where;
    // Remembered because the release must name the same button to end the drag.
    captureButton = button;
    CViewContainer::onMouseDown(point, buttons);
    captured = mouseDownView != nullptr;
    if (captured && window) window->setCapture(true);
}

void CFrame::dispatchMouseMoved(const CPoint& where, CButtonState buttons) {
    buttons = incoming(buttons);
    mouseLocation = where;
    mouseButtons = buttons;
    CPoint point = where;
    if (mouseDownView) {
        CViewContainer::onMouseMoved(point, buttons);
        // The view's handling of the move may have ended the press; the captured flag and the
        // window's capture are then dropped as well.
        if (!mouseDownView) cancelMouseCapture();
        return;
    }
    updateHover(where, buttons);
    CViewContainer::onMouseMoved(point, buttons);
}

void CFrame::dispatchMouseUp(const CPoint& where, CButtonState buttons) {
    buttons = incoming(buttons);
    mouseLocation = where;
    // Another button let go during a drag does not end it.
    const CButtonState released = buttons & kMouseButtons;
    // A release that names no button passes this test and still ends the press. During a left
    // drag, letting go the right button shares no bit with captureButton and is ignored.
    if (mouseDownView && released && !(released & captureButton)) return;
    mouseButtons = 0;
    if (mouseDownView) {
        CPoint point = where;
        CViewContainer::onMouseUp(point, buttons);
        clearMouseDownView();
    }
    if (captured) {
        captured = false;
        if (window) window->setCapture(false);
    }
    // Hover stood still during the drag, so the view now under the pointer gets its enter, and the
    // former one its exit, only here.
    updateHover(where, buttons & kModifiers);
}

void CFrame::dispatchMouseLeft() {
    if (mouseDownView || !hoverView) return;
    CView* old = hoverView;
    hoverView = nullptr;
    KeepReference keep(old);
    // Leaving brings no position of its own, so the exit carries the last one seen.
    CPoint point = mouseLocation;
    old->frameToLocal(point);
    old->onMouseExited(point, 0);
}

bool CFrame::dispatchWheel(const CPoint& where, CMouseWheelAxis axis, float distance,
                           CButtonState buttons) {
    buttons = incoming(buttons);
    mouseLocation = where;
    return CViewContainer::onWheel(where, axis, distance, buttons);
}

std::int32_t CFrame::dispatchKeyDown(VstKeyCode& keyCode) {
    return onKeyDown(keyCode);
}

std::int32_t CFrame::dispatchKeyUp(VstKeyCode& keyCode) {
    return onKeyUp(keyCode);
}

std::int32_t CFrame::onKeyDown(VstKeyCode& keyCode) {
    if (!focusView) return -1;
    // The handler may move the focus or remove the view, so a reference is held across the call.
    KeepReference keep(focusView);
    return focusView->onKeyDown(keyCode);
}

std::int32_t CFrame::onKeyUp(VstKeyCode& keyCode) {
    if (!focusView) return -1;
    KeepReference keep(focusView);
    return focusView->onKeyUp(keyCode);
}

void CFrame::dispatchExpose(const CRect& rect) {
    if (!painted) {
        // The first paint blits the whole frame.
        invalid();
        idle();
        return;
    }
    CRect shown = rect;
    shown.bound(size);
    if (window && !shown.isEmpty()) window->blit(shown);
}

void CFrame::cancelMouseCapture() {
    // The flag is cleared before the release is delivered, so handlers already see the capture as
    // ended, and a nested cancel does not release the window's capture a second time.
    const bool hadCapture = captured;
    captured = false;
    if (CView* top = mouseDownView) {
        // Each container forgets the press as it passes the release on (buttons 0, at the
        // pointer's last position).
        KeepReference keep(top);
        CPoint point = mouseLocation;
        CViewContainer::onMouseUp(point, 0);
        clearMouseDownView();
    }
    if (hadCapture && window) window->setCapture(false);
}

void CFrame::viewWillBeRemoved(CView* view) {
    if (!view || view == this) return;
    bool inChain = false;
    // Each container keeps its own mouseDownView, so the captured press is a chain from the frame
    // down. For a knob pressed inside a panel the chain is panel, then knob, and removing either
    // one cancels the press.
    for (CView* v = mouseDownView; v && !inChain;) {
        inChain = v == view;
        auto* container = dynamic_cast<CViewContainer*>(v);
        v = container ? container->getMouseDownView() : nullptr;
    }
    if (inChain) cancelMouseCapture();
    if (focusView && isInside(focusView, view)) setFocusView(nullptr);
    // Hover is dropped without an exit call.
    if (hoverView && isInside(hoverView, view)) hoverView = nullptr;
}

bool CFrame::writeBackBufferPng(const char* path) const {
    return PngCodec::writeFile(path, backBuffer.get(), size.width(), size.height(),
                               getBackBufferStride(), false);
}

// Accepts its own name and whatever the base classes accept; null matches nothing.
bool CFrame::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CFrame") == 0 || CViewContainer::isTypeOf(type));
}
