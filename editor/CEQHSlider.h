#pragma once

#include "editor/CEQSlider.h"

#include <cstdint>

// The editor's slider laid out horizontal: the frequency shift below the graph, the gain/Q
// interaction in the preset area and, on the knobs-only page, gain, scale and shift. Every
// operation is CEQSlider's; the style always carries the kHorizontal bit.
//
// Threads: the UI thread only.
class CEQHSlider : public CEQSlider {
public:
    CEQHSlider(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
               const CPoint& handleOffset, std::int32_t handleRange, CBitmap* handle,
               CBitmap* background, CDIB* glyphs, VGEditor* editor,
               const CPoint& backgroundOffset = CPoint(0, 0), std::int32_t sliderStyle = kLeft);

    bool isTypeOf(const char* type) const override;
};
