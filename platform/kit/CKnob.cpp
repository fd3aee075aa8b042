/*
 * Turns presses, drags and wheel steps into the control's value and shows that value as a handle
 * on a 270 degree arc. onMouseDown opens the edit and stores the anchors (point, value, angle,
 * Shift state); onMouseMoved works out a new value from them by the editor's knob mode; onMouseUp
 * closes the edit. valueToPoint and angleToValue map between value and angle with the same two
 * constants, so the handle and the pointer agree. Drawing works on the value scaled to 0..1.
 */
#include "platform/kit/CKnob.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/KitCoord.h"
#include "platform/kit/KitStyles.h"
#include "platform/kit/VSTGUIEditorInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Value 0 lies at 225 degrees, value 1 at -45 degrees (counter-clockwise from the right).
constexpr double kStartDeg = 225.0;
// The remaining 90 degrees form the gap at the bottom, which angleToValue splits between the two
// ends.
constexpr double kRangeDeg = 270.0;

CCoord roundToPixel(double v) {
    return saturatedCoord(v + 0.5);
}

} // namespace

CKnob::CKnob(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
             CBitmap* background, CBitmap* handle, const CPoint& backgroundOffset)
    : KitControl(rect, controlListener, controlTag, background), offset(backgroundOffset) {
    setHandleBitmap(handle);
    // setHandleBitmap marks the knob dirty when a handle is given, so the flag is cleared after
    // it.
    setDirty(false);
}

// The copy shares the handle bitmap and takes its own reference, which its destructor gives back.
// The drag state is left out, so a copy made in mid-drag starts without a gesture.
CKnob::CKnob(const CKnob& other)
    : KitControl(other), offset(other.offset), pHandle(other.pHandle), zoomFactor(other.zoomFactor),
      colorHandle(other.colorHandle), colorShadowHandle(other.colorShadowHandle),
      insetValue(other.insetValue) {
    if (pHandle) pHandle->remember();
}

CKnob::~CKnob() {
    if (pHandle) pHandle->forget();
}

// Either side may be null; without a bitmap, drawHandle draws a line instead.
void CKnob::setHandleBitmap(CBitmap* handle) {
    if (handle == pHandle) return;
    if (handle) handle->remember();
    if (pHandle) pHandle->forget();
    pHandle = handle;
    setDirty(true);
}

void CKnob::setZoomFactor(float factor) {
    // A divisor of zero or less (or NaN) would stop or reverse a fine drag.
    zoomFactor = factor > 0.0f ? factor : 1.0f;
}

// Asked again on each move, so a mode changed during a drag counts from the next move on.
std::int32_t CKnob::currentKnobMode() const {
    if (parentFrame && parentFrame->getEditor()) return parentFrame->getEditor()->getKnobMode();
    return kCircularMode;
}

// Value 0.5 gives 225 - 135 = 90 degrees, straight up: in a 40 x 40 view with inset 3 the radius
// is 20 - 3 = 17, so the point lies 17 pixels above the centre. The sine is subtracted because y
// grows downwards.
CPoint CKnob::valueToPoint(float normValue) const {
    const double angle = (kStartDeg - kRangeDeg * normValue) * kPi / 180.0;
    const double cx = (static_cast<double>(size.left) + size.right) / 2.0;
    const double cy = (static_cast<double>(size.top) + size.bottom) / 2.0;
    // The shorter side sets the radius, which keeps the arc inside a view that is not square.
    const double radius = std::min(static_cast<double>(size.right) - size.left,
                                   static_cast<double>(size.bottom) - size.top) /
                              2.0 -
                          insetValue;
    return CPoint(roundToPixel(cx + std::cos(angle) * radius),
                  roundToPixel(cy - std::sin(angle) * radius));
}

float CKnob::angleToValue(const CPoint& where) const {
    const double dx = where.x - (static_cast<double>(size.left) + size.right) / 2.0;
    const double dy = (static_cast<double>(size.top) + size.bottom) / 2.0 - where.y;
    if (dx == 0.0 && dy == 0.0) return value;
    double deg = std::atan2(dy, dx) * 180.0 / kPi; // -180 .. 180
    double along = kStartDeg - deg;                // 45 .. 405
    // Brings the distance from the start angle into 0..360. A pointer straight to the right has
    // 225 - 0 = 225, giving 225 / 270 = 0.83.
    if (along >= 360.0) along -= 360.0;
    // In the gap the nearer end wins: 300 is 30 past the end and 60 before the start, so it
    // becomes 270 (value 1). Straight down, 315, is a tie and gives 0.
    if (along > kRangeDeg) along = along - kRangeDeg < (360.0 - along) ? kRangeDeg : 0.0;
    return static_cast<float>(along / kRangeDeg);
}

void CKnob::draw(CDrawContext* context) {
    if (context) {
        if (pBackground) pBackground->draw(context, size, offset);
        drawHandle(context);
    }
    setDirty(false);
}

void CKnob::drawHandle(CDrawContext* context) {
    // An empty range would divide by zero; the handle then rests at the start of the arc.
    const float norm = vmax > vmin ? (value - vmin) / (vmax - vmin) : 0.0f;
    const CPoint tip = valueToPoint(norm);
    if (pHandle) {
        const CCoord w = pHandle->getWidth();
        const CCoord h = pHandle->getHeight();
        // The far edges are the near edges plus the full size, so an odd width or height is not
        // cut by the halving.
        const CRect dest(tip.x - w / 2, tip.y - h / 2, tip.x - w / 2 + w, tip.y - h / 2 + h);
        pHandle->draw(context, dest);
        return;
    }
    // The sum is taken in 64 bits so that large coordinates cannot overflow before the halving.
    const CPoint centre(saturatedCoord((static_cast<std::int64_t>(size.left) + size.right) / 2),
                        saturatedCoord((static_cast<std::int64_t>(size.top) + size.bottom) / 2));
    const CColor saved = context->getFrameColor();
    // The shadow goes first, one pixel right and down, so that the handle line lies on top of it.
    context->setFrameColor(colorShadowHandle);
    context->moveTo(CPoint(centre.x + 1, centre.y + 1));
    context->lineTo(CPoint(tip.x + 1, tip.y + 1));
    context->setFrameColor(colorHandle);
    context->moveTo(centre);
    context->lineTo(tip);
    context->setFrameColor(saved);
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (checkDefaultValue(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // A new press starts a new gesture even when a subclass ended the last one itself.
    dragging = true;
    beginEdit();
    firstPoint = where;
    entryValue = value;
    fineAtAnchor = (buttons & kShift) != 0;
    lastAngleValue = angleToValue(where);
    // Only circular mode moves the value on the press itself; the other two modes measure
    // movement, which is still zero here.
    if (currentKnobMode() == kCircularMode) return onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!dragging || !(buttons & kLButton)) return kMouseEventHandled;
    const bool fine = (buttons & kShift) != 0;
    const float span = vmax - vmin;
    switch (currentKnobMode()) {
    case kLinearMode: {
        // Shift pressed or let go mid-drag starts a new leg from here, so the value never jumps.
        if (fine != fineAtAnchor) {
            firstPoint = where;
            entryValue = value;
            fineAtAnchor = fine;
        }
        // Up and right both count as positive: 30 up and 10 right make 40 pixels, 0.2 of the
        // range, or 0.133 with Shift at a zoom factor of 1.5. The result builds on the leg's
        // anchor, not on the last move, so returning to the anchor restores entryValue.
        const float diffPx =
            static_cast<float>((firstPoint.y - where.y) + (where.x - firstPoint.x));
        float step = span / kLinearRangePx;
        if (fine) step /= zoomFactor;
        value = entryValue + diffPx * step;
        break;
    }
    // A quarter turn adds 90 / 270, a third of the range, and Shift divides that too.
    // lastAngleValue moves along each time so that no turn is counted twice.
    case kRelativCircularMode: {
        const float now = angleToValue(where);
        float delta = now - lastAngleValue;
        if (fine) delta /= zoomFactor;
        value += delta * span;
        lastAngleValue = now;
        break;
    }
    default:
        value = vmin + angleToValue(where) * span;
        break;
    }
    // A drag can run past either end, so the value is bounced before the listener may hear of it.
    bounceValue();
    notifyIfChanged();
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint&, const CButtonState&) {
    // Ends only an edit that a press opened here; a press used up by checkDefaultValue never set
    // the flag.
    if (dragging) {
        dragging = false;
        endEdit();
    }
    return kMouseEventHandled;
}

bool CKnob::onWheel(const CPoint&, const float& distance, const CButtonState& buttons) {
    return applyWheel(distance, buttons);
}

bool CKnob::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CKnob") == 0 || CControl::isTypeOf(type));
}
