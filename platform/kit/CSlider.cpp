/*
 * Maps a value to a handle position along one axis and back again, and runs the mouse drag between
 * the two. handlePosition and setValueFromTravel are inverses built on the same start, rangeHandle
 * and direction, so a change to one needs the same change in the other. A press records where the
 * handle is held and opens an edit, moves set the value, and the release closes the edit.
 */
#include "platform/kit/CSlider.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/KitCoord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The travel is given directly by the two positions; the difference is taken in 64 bits so that
// extreme positions cannot overflow.
CSlider::CSlider(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                 std::int32_t firstPos, std::int32_t lastPos, CBitmap* handle, CBitmap* background,
                 const CPoint& backgroundOffset, std::int32_t sliderStyle)
    : KitControl(rect, controlListener, controlTag, background), offset(backgroundOffset),
      style(sliderStyle),
      rangeHandle(saturatedCoord(static_cast<std::int64_t>(lastPos) - firstPos)), minPos(firstPos) {
    setHandle(handle);
    setDirty(false);
}

CSlider::CSlider(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                 const CPoint& handleOffset, std::int32_t groove, CBitmap* handle,
                 CBitmap* background, const CPoint& backgroundOffset, std::int32_t sliderStyle)
    : KitControl(rect, controlListener, controlTag, background), offset(backgroundOffset),
      offsetHandle(handleOffset), style(sliderStyle), grooveLength(groove) {
    // Also works out rangeHandle, by way of setHandleSize, so grooveLength must already be set.
    setHandle(handle);
    setDirty(false);
}

CSlider::CSlider(const CSlider& other)
    : KitControl(other), offset(other.offset), offsetHandle(other.offsetHandle),
      pHandle(other.pHandle), style(other.style), widthOfSlider(other.widthOfSlider),
      heightOfSlider(other.heightOfSlider), rangeHandle(other.rangeHandle), minPos(other.minPos),
      grooveLength(other.grooveLength), zoomFactor(other.zoomFactor), freeClick(other.freeClick) {
    // The copy shares the bitmap and needs its own reference, which its destructor drops. Drag
    // state is not carried over.
    if (pHandle) pHandle->remember();
}

CSlider::~CSlider() {
    if (pHandle) pHandle->forget();
}

// The slider holds one reference to its handle bitmap. Setting the same bitmap again leaves the
// count alone but measures it anew.
void CSlider::setHandle(CBitmap* handle) {
    if (handle != pHandle) {
        if (handle) handle->remember();
        if (pHandle) pHandle->forget();
        pHandle = handle;
    }
    takeHandleSize();
    setDirty(true);
}

void CSlider::takeHandleSize() {
    const bool sized = pHandle && pHandle->getWidth() > 0 && pHandle->getHeight() > 0;
    setHandleSize(sized ? pHandle->getWidth() : 1, sized ? pHandle->getHeight() : 1);
}

void CSlider::setHandleSize(CCoord width, CCoord height) {
    widthOfSlider = width > 0 ? std::min(width, kCoordLimit) : 1;
    heightOfSlider = height > 0 ? std::min(height, kCoordLimit) : 1;
    // The handle's leading edge can travel the groove less the handle: a groove of 100 and a
    // handle of 20 give 80. A handle longer than the groove gives 0, which setValueFromTravel
    // takes as no travel.
    if (grooveLength != 0)
        rangeHandle = std::max<CCoord>(
            0, saturatedCoord(static_cast<std::int64_t>(grooveLength) - handleLength()));
}

void CSlider::setZoomFactor(float factor) {
    // Zero, negative and NaN factors become 1, as fine dragging divides by this.
    zoomFactor = factor > 0.0f ? factor : 1.0f;
}

// True when the minimum sits at the right or the bottom end of the travel; a vertical slider
// without kTop has its minimum at the bottom.
bool CSlider::valueFromFarEnd() const {
    return isHorizontal() ? (style & kRight) != 0 : (style & kTop) == 0;
}

double CSlider::handlePosition(float forValue) const {
    const float span = vmax - vmin;
    // With a start of 10, a travel of 80 and a range of 0 to 1, the value 0.25 gives 30, or 70
    // when counted from the far end. An empty or reversed range counts as the minimum.
    double norm = span > 0.0f ? (static_cast<double>(forValue) - vmin) / span : 0.0;
    if (valueFromFarEnd()) norm = 1.0 - norm;
    const double start =
        static_cast<double>(minPos) + (isHorizontal() ? offsetHandle.x : offsetHandle.y);
    return start + norm * rangeHandle;
}

CCoord CSlider::travelCoordinate(const CPoint& where) const {
    return isHorizontal() ? saturatedCoord(static_cast<std::int64_t>(where.x) - size.left)
                          : saturatedCoord(static_cast<std::int64_t>(where.y) - size.top);
}

CRect CSlider::handleRect() const {
    // Only the travel axis follows the value; the other stays at offsetHandle.
    const CCoord lead = saturatedCoord(handlePosition(value));
    const std::int64_t left =
        static_cast<std::int64_t>(size.left) + (isHorizontal() ? lead : offsetHandle.x);
    const std::int64_t top =
        static_cast<std::int64_t>(size.top) + (isHorizontal() ? offsetHandle.y : lead);
    return CRect(saturatedCoord(left), saturatedCoord(top), saturatedCoord(left + widthOfSlider),
                 saturatedCoord(top + heightOfSlider));
}

void CSlider::draw(CDrawContext* context) {
    if (context) {
        if (pBackground) pBackground->draw(context, size, offset);
        if (pHandle) pHandle->draw(context, handleRect());
    }
    setDirty(false);
}

void CSlider::setValueFromTravel(double leadingEdge) {
    if (rangeHandle == 0) return;
    const double start =
        static_cast<double>(minPos) + (isHorizontal() ? offsetHandle.x : offsetHandle.y);
    // A pointer past the end gives a norm outside 0 to 1: an edge at 100 with start 10 and travel
    // 80 gives 1.125, hence the bounceValue call after the value is set.
    double norm = (leadingEdge - start) / rangeHandle;
    if (valueFromFarEnd()) norm = 1.0 - norm;
    value = static_cast<float>(vmin + norm * (static_cast<double>(vmax) - vmin));
    bounceValue();
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (checkDefaultValue(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    const CCoord pos = travelCoordinate(where);
    const double lead = handlePosition(value);
    if (freeClick) {
        // Holding the handle by its middle makes it jump to be centred on the pointer.
        grab = handleLength() / 2.0;
    } else {
        // Only the handle itself starts a drag, and it stays held where it was taken.
        const CCoord first = saturatedCoord(lead);
        if (pos < first || pos >= static_cast<std::int64_t>(first) + handleLength())
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        // Keeps the fraction of the position, so a move event without movement does not shift the
        // value.
        grab = pos - lead;
    }
    dragging = true;
    fine = (buttons & kShift) != 0;
    fineAnchor = pos;
    fineAnchorValue = value;
    beginEdit();
    // A shift press or a grab of the handle leaves the value as it is; a plain free click goes
    // through the move code at once, which needs dragging to be set already.
    if (fine || !freeClick) return kMouseEventHandled;
    return onMouseMoved(where, buttons);
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!dragging || !(buttons & kLButton)) return kMouseEventHandled;
    const CCoord pos = travelCoordinate(where);
    const bool nowFine = (buttons & kShift) != 0;
    // Pressing shift during a drag anchors the fine motion at the present pointer and value, so
    // the handle does not jump.
    if (nowFine && !fine) {
        fineAnchor = pos;
        fineAnchorValue = value;
    } else if (!nowFine && fine) {
        // Back to a plain drag: the handle stays held at the point now under the pointer.
        grab = pos - handlePosition(value);
    }
    fine = nowFine;
    if (fine) {
        // Measured from the anchor rather than the last event, so rounding does not add up; at a
        // zoom of 10, 30 pixels of pointer motion move the handle 3.
        const double lead =
            handlePosition(fineAnchorValue) + static_cast<double>(pos - fineAnchor) / zoomFactor;
        setValueFromTravel(lead);
    } else {
        setValueFromTravel(pos - grab);
    }
    notifyIfChanged();
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint&, const CButtonState&) {
    // Ends an edit only if a press began one, keeping beginEdit and endEdit paired.
    if (dragging) {
        dragging = false;
        endEdit();
    }
    return kMouseEventHandled;
}

bool CSlider::onWheel(const CPoint&, const float& distance, const CButtonState& buttons) {
    return applyWheel(distance, buttons);
}

bool CSlider::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CSlider") == 0 || CControl::isTypeOf(type));
}
