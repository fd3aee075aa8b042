#pragma once

#include "platform/kit/CControl.h"

class iControl;

// A kit control that only forwards to an iControl (a page), so the editor can keep pages in its
// control registry beside the kit controls: value, tag, dirty flag, size and mouseable area go
// to the wrapped interface; it draws nothing. The interface is not owned; the editor deletes
// the wrapper before the view it wraps goes.
//
// Threads: the UI thread only.
class iControlWrapper : public CControl {
public:
    // Over the interface's own rectangle, no listener, tag 0, no background.
    explicit iControlWrapper(iControl* wrapped);

    void draw(CDrawContext* context) override;
    void setDirty(bool state = true) override;
    void setMouseableArea(const CRect& rect) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;
    void setValue(float newValue) override;
    float getValue() const override;
    std::int32_t getTag() const override;

    iControl* getWrapped() const { return wrapped; }

private:
    iControl* wrapped;
};
