#pragma once

#include "platform/kit/CSlider.h"

#include <cstdint>

// A slider that is always horizontal (value 0 at the left unless kRight is given): the style given
// gets the orientation bit added.
//
// Threads: the UI thread only.
class CHorizontalSlider : public CSlider {
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                      std::int32_t minPos, std::int32_t maxPos, CBitmap* handle,
                      CBitmap* background, const CPoint& offset = CPoint(0, 0),
                      std::int32_t style = kLeft);
    CHorizontalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                      const CPoint& offsetHandle, std::int32_t rangeHandle, CBitmap* handle,
                      CBitmap* background, const CPoint& offset = CPoint(0, 0),
                      std::int32_t style = kLeft);

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CHorizontalSlider(*this); }
};
