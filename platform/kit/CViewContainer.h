#pragma once

#include "platform/kit/CColor.h"
#include "platform/kit/CView.h"

// One node of a container's child list, in drawing order (first drawn first, lies lowest).
struct CCView {
    CView* pView = nullptr;
    CCView* pNext = nullptr;
    CCView* pPrevious = nullptr;
};

// A view holding child views: draws its background (colour, then bitmap from the background
// offset) and then every visible child clipped to the child's rectangle; passes mouse events
// to the top-most visible, mouse-enabled child under the point, made local to the container;
// the child that took a press (result 1) gets the moves and the release. addView takes over
// the caller's reference; removing a child drops it.
//
// Threads: the UI thread only.
class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    // A container with the same rectangle, flags and background, and copies of the children.
    CViewContainer(const CViewContainer& other);
    // Removes every child, dropping the references.
    ~CViewContainer() override;

    // Appends the view (lies above the others) and, when this container is attached, attaches
    // it. The view may add further views from its attached. False for null or a view that is
    // already a child.
    virtual bool addView(CView* view);
    // Inserts the view below `before` (appends when `before` is not a child).
    virtual bool addView(CView* view, CView* before);
    // Takes the view out (removed, then a dropped reference when withForget). False when it is
    // not a child.
    virtual bool removeView(CView* view, bool withForget = true);
    // Takes every child out, releasing them; focus, hover and capture inside are cleared first
    // and a captured view gets its release.
    virtual bool removeAll(bool withForget = true);
    bool isChild(CView* view) const;
    int getNbViews() const;
    // The child at `index` in list order, or null.
    CView* getView(int index) const;
    // The top-most visible child whose rectangle holds `where` (in this container's parent's
    // coordinates); with deep, the search goes on inside a child container and returns what
    // that container answers. Mouse-disabled views are found too.
    virtual CView* getViewAt(const CPoint& where, bool deep = false) const;
    CCView* getFirstChild() const { return pFirstView; }

    void setBackgroundColor(const CColor& color);
    const CColor& getBackgroundColor() const { return backgroundColor; }
    void setBackgroundOffset(const CPoint& where) { backgroundOffset = where; }
    const CPoint& getBackgroundOffset() const { return backgroundOffset; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // The background under `updateRect` (this container's local coordinates).
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& updateRect);
    // Redraws `rect` (local coordinates) at the next idle.
    virtual void invalidRect(const CRect& rect);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CViewContainer(*this); }

    // The child that took the last press and gets moves and the release, or null.
    CView* getMouseDownView() const { return mouseDownView; }
    // Forgets the captured child here and in every container below.
    void clearMouseDownView();

    // The top-most visible, mouse-enabled child that hits `local` (this container's own
    // coordinates), or null.
    CView* childForMouse(const CPoint& local, const CButtonState& buttons) const;

protected:
    CCView* pFirstView = nullptr;
    CCView* pLastView = nullptr;
    CView* mouseDownView = nullptr;
    CColor backgroundColor = kTransparentCColor;
    CPoint backgroundOffset;

private:
    CCView* findNode(const CView* view) const;
    void unlink(CCView* node);
};
