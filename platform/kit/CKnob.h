#pragma once

#include "platform/kit/CColor.h"
#include "platform/kit/KitControl.h"

#include <cstdint>

// The kit's rotary knob: a background bitmap drawn from `offset`, and a handle (a bitmap
// centred on the knob's arc, or a line from the centre) turned from 225 degrees (value 0, lower
// left) clockwise over the top to -45 degrees (value 1, lower right). A left drag follows the
// editor's knob mode: linear (setKnobMode(2)) moves the whole range over 200 pixels up or to
// the right, Shift dividing the step by the zoom factor; circular follows the pointer's angle
// around the centre; relative circular adds the angle turned. A drag is one edit gesture; the
// listener hears every change. The wheel adds distance x wheel step (a tenth with Shift).
// kControl | kLButton restores the default.
//
// Threads: the UI thread only.
class CKnob : public KitControl {
public:
    CKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
          CBitmap* handle, const CPoint& offset = CPoint(0, 0));
    CKnob(const CKnob& other);
    ~CKnob() override;
    CKnob& operator=(const CKnob&) = delete;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;

    // The fine-drag divisor used with Shift in linear mode (1.5 unless set).
    virtual void setZoomFactor(float factor);
    virtual float getZoomFactor() const { return zoomFactor; }
    virtual void setHandleBitmap(CBitmap* handle);
    CBitmap* getHandleBitmap() const { return pHandle; }
    const CPoint& getOffset() const { return offset; }
    void setColorHandle(const CColor& color) { colorHandle = color; }
    const CColor& getColorHandle() const { return colorHandle; }
    void setColorShadowHandle(const CColor& color) { colorShadowHandle = color; }
    const CColor& getColorShadowHandle() const { return colorShadowHandle; }
    // The handle's distance from the rim, in pixels.
    void setInsetValue(CCoord inset) { insetValue = inset; }
    CCoord getInsetValue() const { return insetValue; }

    // The pixels a linear drag travels for the whole range.
    static constexpr float kLinearRangePx = 200.0f;

    // The handle's point for a value (view's parent's coordinates).
    CPoint valueToPoint(float normValue) const;
    // The value whose angle the point has around the centre (nearest end outside the arc).
    float angleToValue(const CPoint& where) const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CKnob(*this); }

protected:
    // The editor's knob mode; circular without an editor.
    std::int32_t currentKnobMode() const;
    virtual void drawHandle(CDrawContext* context);

    CPoint offset;
    CBitmap* pHandle = nullptr;
    float zoomFactor = 1.5f;
    CColor colorHandle = kWhiteCColor;
    CColor colorShadowHandle = MakeCColor(0x1C, 0x1C, 0x1C, 255);
    CCoord insetValue = 3;

private:
    CPoint firstPoint;
    float entryValue = 0.0f;
    float lastAngleValue = 0.0f;
    bool fineAtAnchor = false;
    bool dragging = false;
};
