#pragma once

#include "platform/kit/KitControl.h"
#include "platform/kit/KitStyles.h"

#include <cstdint>

// The kit's slider: a background bitmap (from `offset`) and a handle that travels along one
// axis. Style bits: kHorizontal or kVertical, and the end where value 0 lies (kLeft or kRight;
// kTop or kBottom). Positions are in the view's own coordinates along the travel: the handle's
// leading edge runs from minPos + the handle offset (value 0 at kLeft or kTop) over `rangeHandle`
// pixels. The first constructor takes the travel as the leading edge's first and last position;
// the second takes a handle offset and the length of the whole groove, from which the handle's
// own length is taken off. The handle's size comes from its bitmap (1 x 1 without one) and can
// be set apart from it (setHandleSize).
//
// A left press is one edit gesture until the release. With free click on (the default) the
// handle's middle jumps to the pointer; with it off a drag starts only on the handle and keeps
// the point where it was grabbed, and a press beside the handle does nothing. Shift drags
// finely (the zoom factor, 10, divides the movement) and never jumps. kControl | kLButton
// restores the default. The wheel adds distance x wheel step (a tenth with Shift).
//
// Threads: the UI thread only.
class CSlider : public KitControl {
public:
    CSlider(const CRect& size, CControlListener* listener, std::int32_t tag, std::int32_t minPos,
            std::int32_t maxPos, CBitmap* handle, CBitmap* background,
            const CPoint& offset = CPoint(0, 0), std::int32_t style = kLeft | kHorizontal);
    CSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
            const CPoint& offsetHandle, std::int32_t rangeHandle, CBitmap* handle,
            CBitmap* background, const CPoint& offset = CPoint(0, 0),
            std::int32_t style = kLeft | kHorizontal);
    CSlider(const CSlider& other);
    ~CSlider() override;
    CSlider& operator=(const CSlider&) = delete;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;

    virtual void setFreeClick(bool state) { freeClick = state; }
    virtual bool getFreeClick() const { return freeClick; }
    virtual void setZoomFactor(float factor);
    virtual float getZoomFactor() const { return zoomFactor; }
    virtual void setOffsetHandle(const CPoint& handleOffset) { offsetHandle = handleOffset; }
    const CPoint& getOffsetHandle() const { return offsetHandle; }
    // The handle's size for drawing place and mouse handling; a groove given by its whole length
    // keeps it and gets the travel anew.
    virtual void setHandleSize(CCoord width, CCoord height);
    CCoord getHandleWidth() const { return widthOfSlider; }
    CCoord getHandleHeight() const { return heightOfSlider; }
    virtual void setHandle(CBitmap* handle);
    CBitmap* getHandle() const { return pHandle; }
    const CPoint& getOffset() const { return offset; }
    std::int32_t getStyle() const { return style; }
    bool isHorizontal() const { return (style & kVertical) == 0 || (style & kHorizontal) != 0; }
    // The travel of the handle's leading edge in pixels, and where it starts (before the handle
    // offset).
    CCoord getRangeHandle() const { return rangeHandle; }
    CCoord getMinPos() const { return minPos; }
    // The handle's rectangle for the current value (view's parent's coordinates).
    CRect handleRect() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CSlider(*this); }

protected:
    // The handle's leading edge along the travel (view coordinates, fractional).
    double handlePosition(float forValue) const;
    // The pointer along the travel (view coordinates).
    CCoord travelCoordinate(const CPoint& where) const;
    CCoord handleLength() const { return isHorizontal() ? widthOfSlider : heightOfSlider; }
    // Value 0 at the right or at the bottom.
    bool valueFromFarEnd() const;

    CPoint offset;
    CPoint offsetHandle;
    CBitmap* pHandle = nullptr;
    std::int32_t style;
    CCoord widthOfSlider = 1;
    CCoord heightOfSlider = 1;
    CCoord rangeHandle = 0;
    CCoord minPos = 0;
    // The groove length the second constructor was given, 0 for the first.
    CCoord grooveLength = 0;
    float zoomFactor = 10.0f;
    bool freeClick = true;

private:
    void takeHandleSize();
    void setValueFromTravel(double leadingEdge);

    double grab = 0.0;
    CCoord fineAnchor = 0;
    float fineAnchorValue = 0.0f;
    bool fine = false;
    bool dragging = false;
};
