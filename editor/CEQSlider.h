#pragma once

#include "platform/kit/CSlider.h"

#include <cstdint>

class CDIB;
class CEQText;
class VGEditor;

// The editor's bitmap slider (scale, frequency shift, output gain, gain/Q interaction). It
// carries a floating value field (a boxed CEQText of 30 x 11 with the slider's tag) that
// follows the handle: beside a horizontal handle, 13 pixels right of it in the lower half of
// the travel and 28 pixels left of it in the upper half; beside a vertical slider, right of the
// output gain (ids below 2, the right edge of the page) and 31 pixels left of anything else.
// The field is shown never, while the pointer is over the slider or the field, or always (the
// "Slider Labels" preference, through setLabelMode). The slider remembers whether Alt was held
// at the last press, so the editor can scale all bands relatively instead of setting one value.
// A drag starts only on the handle (free click off); a double-click restores the default.
//
// The field follows the handle through setValue, which the editor's fan-out calls for every
// change (the kit's drag itself only reports). It is created with the slider; at attach the
// parent container takes it as a view of its own (drawn above the slider). The slider keeps a
// reference of its own, so either may go first.
//
// Threads: the UI thread only.
class CEQSlider : public CSlider {
public:
    // Label modes of setLabelMode.
    static constexpr int kLabelOff = 0;
    static constexpr int kLabelHover = 1;
    static constexpr int kLabelAlways = 2;

    // The value field's size, and where it sits relative to the slider and the handle.
    static constexpr int kFieldWidth = 30;
    static constexpr int kFieldHeight = 11;
    static constexpr int kFieldStartX = 20;
    static constexpr int kRightOfHandle = 13;
    static constexpr int kLeftOfHandle = -28;
    static constexpr int kLeftOfSlider = -31;

    CEQSlider(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
              const CPoint& handleOffset, std::int32_t handleRange, CBitmap* handle,
              CBitmap* background, CDIB* glyphs, VGEditor* editor,
              const CPoint& backgroundOffset = CPoint(0, 0),
              std::int32_t sliderStyle = kLeft | kHorizontal);
    // A copy with a value field of its own (a copy of the other's).
    CEQSlider(const CEQSlider& other);
    CEQSlider& operator=(const CEQSlider&) = delete;
    ~CEQSlider() override;

    bool isDirty() const override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool attached(CView* parent) override;
    // Stores the value and moves the value field beside the handle.
    void setValue(float newValue) override;

    // 0 never shown, 1 shown while hovered, 2 always shown; another value is kept but leaves
    // the field as it is.
    virtual void setLabelMode(int mode);
    int getLabelMode() const { return labelMode; }
    // Alt was held at the last press (kept until the next one).
    virtual bool isAltDrag() const { return altDrag != 0; }

    // The floating value field (null when none could be made).
    CEQText* getValueText() const { return valueText; }
    // Where the value field belongs for the current value (the parent's coordinates).
    CRect fieldRect() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CEQSlider(*this); }

protected:
    CEQText* valueText = nullptr;
    std::int32_t labelMode = kLabelHover;
    std::int32_t altDrag = 0;
};
