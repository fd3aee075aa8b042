#pragma once

#include "gui/iCGinterface.h"
#include "platform/kit/CViewContainer.h"

// A kit container that can be hidden: while hidden it draws nothing, answers every mouse event
// with kMouseEventNotHandled, hits nothing and takes no wheel turn; its children keep their own
// state. Its hit area includes the right and bottom edges. The editor walks its children
// through iCGinterface.
//
// Moves without a captured child: the kit's frame delivers hover moves through the containers,
// so they are passed on to the child under the pointer; the container itself still answers
// kMouseEventNotHandled, as it took no press.
//
// Threads: the UI thread only.
class CGViewContainer : public CViewContainer, public iCGinterface {
public:
    CGViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr,
                    bool hidden = false);
    ~CGViewContainer() override;

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool hitTest(const CPoint& where, const CButtonState& buttons = -1) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;

    // Stores the flag, shows or hides the view in the kit and marks it dirty.
    virtual void setHidden(bool state);
    bool isHidden() const { return hidden; }

    CCView* getChildList() override { return pFirstView; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CGViewContainer(*this); }

protected:
    bool hidden;
};
