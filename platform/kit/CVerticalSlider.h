#pragma once

#include "platform/kit/CSlider.h"

#include <cstdint>

// A slider that is always vertical (value 0 at the bottom unless kTop is given): the style given
// gets the orientation bit added.
//
// Threads: the UI thread only.
class CVerticalSlider : public CSlider {
public:
    CVerticalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                    std::int32_t minPos, std::int32_t maxPos, CBitmap* handle, CBitmap* background,
                    const CPoint& offset = CPoint(0, 0), std::int32_t style = kBottom);
    CVerticalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                    const CPoint& offsetHandle, std::int32_t rangeHandle, CBitmap* handle,
                    CBitmap* background, const CPoint& offset = CPoint(0, 0),
                    std::int32_t style = kBottom);

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CVerticalSlider(*this); }
};
