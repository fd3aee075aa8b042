#pragma once

#include "platform/kit/KitControl.h"

#include <cstdint>

// A switch drawn from two images stacked in its background bitmap: the first for values below
// 0.5, the second (one view height lower) for 0.5 and above. A left press toggles it (0 when the
// value is 0.5 or more, else 1) inside one edit gesture and tells the listener; no move or
// release follows.
//
// Threads: the UI thread only.
class COnOffButton : public KitControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                 CBitmap* background, std::int32_t style = 0);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    std::int32_t getStyle() const { return style; }
    void setStyle(std::int32_t newStyle) { style = newStyle; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new COnOffButton(*this); }

protected:
    std::int32_t style;
};
