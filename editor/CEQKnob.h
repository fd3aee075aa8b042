#pragma once

#include "gui/CHighlightControl.h"
#include "gui/nControlMouse.h"
#include "platform/kit/CKnob.h"

#include <cstdint>

class CDIB;

// The bitmap knob of the band sheets: one frame of a strip of 360 pre-rendered 30 x 30 frames,
// frame a showing the knob turned a degrees from its middle position, chosen by the value
// (0 shows frame 225, 0.5 frame 0, 1 frame 135). The kit knob does the dragging: a left drag is
// its linear drag, a right drag the same ten times finer; a double-click or Alt-click restores
// the default; the wheel steps by a hundredth of the wheel increment. The pointer is hidden
// while a drag lasts and put back where it began.
//
// While the pointer is over it (and from a press to its release) it reports its band under
// kGUISelectedBand (508), by setting its tag and value for the time of the listener's call.
//
// Threads: the UI thread only.
class CEQKnob : public CKnob, public CHighlightControl, public nControlMouse {
public:
    static constexpr int kFrameSizePx = 30;
    static constexpr int kFrameCount = 360;
    // The travel in degrees, centred on frame 0.
    static constexpr float kTravelDeg = 270.0f;
    // The fine (right-button) drag is this many times finer than the left drag.
    static constexpr float kFineFactor = 10.0f;
    // The pseudo-parameter the hover reports go under (kGUISelectedBand).
    static constexpr std::int32_t kHoverTag = 508;

    // The strip is the knob strip bitmap (resource 700; the knob holds a reference on it while
    // it lives). The hover tag argument is not used: the knob always reports under kHoverTag.
    CEQKnob(const CRect& rect, CControlListener* listener, std::int32_t tag, std::int32_t hoverTag,
            std::int32_t band, CDIB* strip);
    ~CEQKnob() override;
    CEQKnob(const CEQKnob&) = delete;
    CEQKnob& operator=(const CEQKnob&) = delete;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    void looseFocus() override;
    bool attached(CView* parent) override;

    // The strip frame the value shows: (value - 0.5) x 270 truncated toward zero, plus 360 when
    // negative.
    static int frameForValue(float value);

    bool isTypeOf(const char* type) const override;
    // A knob with the same construction arguments, value, default, wheel step and highlights.
    CView* newCopy() const override;

    std::int32_t getOwnTag() const { return ownTag; }
    std::int32_t getHoverTag() const { return hoverTag; }
    std::int32_t getBand() const { return band; }
    CDIB* getStrip() const { return strip; }

protected:
    // The hover report: band on entering, -1 on leaving, under hoverTag.
    void reportHover(bool entering);

    std::int32_t ownTag;
    std::int32_t hoverTag = kHoverTag;
    std::int32_t band;
    std::int32_t width;
    std::int32_t height;
    CDIB* strip;
};
