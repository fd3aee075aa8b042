#pragma once

#include "platform/kit/CControl.h"

#include <cstdint>

// An invisible click zone that switches pages: while the left button is held its value is the
// select value when the pointer lies inside it, else the value from before the press; the
// release tells the listener once. So releasing outside reports the old value.
//
// Threads: the UI thread only.
class nPageSelect : public CControl {
public:
    nPageSelect(const CRect& size, CControlListener* listener, std::int32_t tag,
                std::int32_t selectValue);

    // Draws nothing; only marks the control clean.
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    std::int32_t getSelectValue() const { return selectValue; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new nPageSelect(*this); }

private:
    std::int32_t selectValue;
    float valueAtPress = 0.0f;
};
