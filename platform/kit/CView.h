#pragma once

#include "platform/kit/CRect.h"
#include "platform/kit/CReferenceCounter.h"

#include <cstdint>

class CBitmap;
class CDrawContext;
class CFrame;
struct VstKeyCode;

// Mouse button and modifier bits of a mouse event.
using CButtonState = std::int32_t;
enum CButton : CButtonState {
    kLButton = 2,
    kMButton = 4,
    kRButton = 8,
    kShift = 0x10,
    kControl = 0x20,
    kAlt = 0x40,
    kApple = 0x80, // never set by the frame
    kDoubleClick = 0x400,
};

enum CMouseEventResult {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled = 1,
    kMouseEventNotHandled = 2,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3,
};

enum CMouseWheelAxis { kMouseWheelAxisX = 0, kMouseWheelAxisY = 1 };

// The base of every view: a rectangle in its parent's coordinates, a parent and a frame while
// attached, an optional background bitmap (referenced), flags for mouse input, visibility and
// transparency, and the dirty flag by which the frame's next idle redraws the view. Mouse
// points are in the parent's coordinates, as the view's rectangle. Views are reference counted;
// a container owns the reference it was given in addView.
//
// Threads: the UI thread only.
class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    // A new view with the same rectangle, flags and background, not attached.
    CView(const CView& other);
    CView& operator=(const CView&) = delete;
    // Drops the background reference (when the background slot is still set).
    ~CView() override;

    // Draws the background bitmap over the view's rectangle (offset 0, 0) and marks the view
    // clean.
    virtual void draw(CDrawContext* context);
    // The part of the view inside `updateRect` (parent coordinates); the default draws it all.
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    // Dirty views are redrawn at the frame's next idle; many calls before it make one redraw.
    virtual void setDirty(bool state = true);
    virtual bool isDirty() const { return dirty; }
    // Redraws the view's rectangle at the next idle (its parent's pixels included).
    virtual void invalid();

    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
    // The axis form passes vertical turns to the form without an axis; both answer whether the
    // turn was taken.
    virtual bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons);
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                         const CButtonState& buttons);
    // 1 handled, -1 not handled.
    virtual std::int32_t onKeyDown(VstKeyCode& keyCode);
    virtual std::int32_t onKeyUp(VstKeyCode& keyCode);

    // Inside the mouseable area (right and bottom excluded).
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = -1);

    virtual void setMouseEnabled(bool state = true) { mouseEnabled = state; }
    virtual bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    CRect& getMouseableArea(CRect& rect) const {
        rect = mouseableArea;
        return rect;
    }
    const CRect& getMouseableArea() const { return mouseableArea; }
    virtual void setTransparency(bool state) { transparencyEnabled = state; }
    virtual bool getTransparency() const { return transparencyEnabled; }
    // An invisible view neither draws nor takes the mouse; getViewAt skips it.
    virtual void setVisible(bool state);
    virtual bool isVisible() const { return visible; }

    CRect& getViewSize(CRect& rect) const {
        rect = size;
        return rect;
    }
    const CRect& getViewSize() const { return size; }
    // New rectangle and mouseable area; with `invalidate` the old and new places are redrawn.
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    // Bookkeeping when added to a container: parent, frame, attached flag. True when attached.
    virtual bool attached(CView* parent);
    // Bookkeeping when taken out of a container: the frame forgets the view as focus, hover or
    // capture first. True when it was attached.
    virtual bool removed(CView* parent);
    bool isAttached() const { return attachedFlag; }
    CView* getParentView() const { return parentView; }
    CFrame* getFrame() const { return parentFrame; }
    // The view's rectangle in frame coordinates; and a frame point to the view's parent's.
    CRect& localToFrame(CRect& rect) const;
    CPoint& frameToLocal(CPoint& where) const;
    CPoint& localToFrame(CPoint& where) const;

    virtual void takeFocus() {}
    virtual void looseFocus() {}
    virtual void setWantsFocus(bool state) { wantsFocus = state; }
    virtual bool getWantsFocus() const { return wantsFocus; }

    // The background bitmap: setBackground takes a reference on the new one and drops the old.
    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return pBackground; }

    virtual bool isTypeOf(const char* type) const;
    virtual CView* newCopy() const { return new CView(*this); }

protected:
    // The frame sets itself as its own frame.
    void setParentFrame(CFrame* frame) { parentFrame = frame; }

    CRect size;
    CRect mouseableArea;
    CFrame* parentFrame = nullptr;
    CView* parentView = nullptr;
    // Derived classes may put a bitmap here directly (no reference taken); they must clear the
    // slot before the base destructor runs if the view does not own a reference.
    CBitmap* pBackground = nullptr;
    bool dirty = false;
    bool mouseEnabled = true;
    bool transparencyEnabled = false;
    bool wantsFocus = false;
    bool visible = true;
    bool attachedFlag = false;
};
