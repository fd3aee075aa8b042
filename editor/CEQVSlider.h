#pragma once

#include "editor/CEQSlider.h"

#include <cstdint>

// The editor's slider laid out vertical: the scale slider at the left edge of the page and the
// output gain at the right. Every operation is CEQSlider's; the style always carries the kVertical
// bit.
//
// Threads: the UI thread only.
class CEQVSlider : public CEQSlider {
public:
    CEQVSlider(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
               const CPoint& handleOffset, std::int32_t handleRange, CBitmap* handle,
               CBitmap* background, CDIB* glyphs, VGEditor* editor,
               const CPoint& backgroundOffset = CPoint(0, 0), std::int32_t sliderStyle = kBottom);

    bool isTypeOf(const char* type) const override;
};
