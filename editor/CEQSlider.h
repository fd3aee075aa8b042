#pragma once

#include "platform/kit/CSlider.h"

#include <cstdint>

class CEQText;
class VGEditor;

// The editor's bitmap slider (scale, frequency shift, output gain, gain/Q interaction). It
// carries a floating value field beside the handle that follows it along the travel and is
// shown never, while the pointer is over the slider or its field, or always (the "Slider
// Labels" preference, through setLabelMode). It remembers whether Alt was held at the last
// press, so the editor can scale all bands relatively instead of setting them. A drag starts
// only on the handle (free click off); a double-click restores the default.
//
// The value field is created with the slider and handed to the parent container at attach,
// which owns it from then on (it is drawn above the slider).
//
// Threads: the UI thread only.
class CEQSlider : public CSlider {
public:
    // Label modes of setLabelMode.
    static constexpr int kLabelOff = 0;
    static constexpr int kLabelHover = 1;
    static constexpr int kLabelAlways = 2;

    CEQSlider(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
              const CPoint& handleOffset, std::int32_t handleRange, CBitmap* handle,
              CBitmap* background, CBitmap* glyphs, VGEditor* editor,
              const CPoint& backgroundOffset = CPoint(0, 0),
              std::int32_t sliderStyle = kLeft | kHorizontal);
    CEQSlider(const CEQSlider&) = delete;
    CEQSlider& operator=(const CEQSlider&) = delete;

    // 0 never shown, 1 shown while hovered, 2 always shown; another value is kept but leaves
    // the field as it is.
    virtual void setLabelMode(int mode);
    int getLabelMode() const { return labelMode; }
    // Alt was held at the last press (kept until the next one).
    virtual bool isAltDrag() const { return altDrag != 0; }

    // The floating value field (null when none could be made).
    CEQText* getValueText() const { return valueText; }

protected:
    CEQText* valueText = nullptr;
    std::int32_t labelMode = kLabelHover;
    std::int32_t altDrag = 0;
};
