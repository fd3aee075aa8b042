/*
 * Draws a value as one frame of a bitmap strip and turns clicks, drags and wheel steps into edits
 * of that value. Presses and moves pass through mapRightButton to the kit knob, which does the
 * dragging, while resets and the wheel are handled here. Pressing, releasing, entering and leaving
 * also go through reportHover, which lends the control's tag and value to a second kind of message
 * and must put both back before anything else reads them.
 */
#include "editor/CEQKnob.h"

#include "editor/ValueWheel.h"
#include "gui/CDIB.h"
#include "platform/kit/CDrawContext.h"

#include <cmath>
#include <cstring>

namespace {
// A right-button drag is the kit knob's fine (Shift) drag.
CButtonState mapRightButton(CButtonState buttons) {
    if (buttons & kRButton) buttons |= kLButton | kShift;
    return buttons;
}
} // namespace

CEQKnob::CEQKnob(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                 std::int32_t /*hoverTag*/, std::int32_t knobBand, CDIB* knobStrip)
    : CKnob(rect, controlListener, controlTag, nullptr, nullptr), ownTag(controlTag),
      band(knobBand), width(static_cast<std::int32_t>(rect.width())),
      height(static_cast<std::int32_t>(rect.height())), strip(knobStrip) {
    // Given back in the destructor, so the strip stays alive as long as the knob may draw from it.
    if (strip) strip->remember();
    setZoomFactor(kFineFactor);
    setDirty(false);
}

CEQKnob::~CEQKnob() {
    if (strip) strip->forget();
}

int CEQKnob::frameForValue(float knobValue) {
    // A NaN or an infinity has no defined conversion to int, so it is shown as value 0, frame 225.
    if (!std::isfinite(knobValue)) knobValue = 0.0f;
    // The cast drops the fraction toward zero: 0.25 gives -67.5, then -67, and adding 360 makes it
    // frame 293.
    int frame = static_cast<int>((knobValue - 0.5f) * kTravelDeg);
    if (frame < 0) frame += kFrameCount;
    // Values outside 0..1 never reach the strip's end.
    if (frame < 0 || frame >= kFrameCount) frame = 0;
    return frame;
}

void CEQKnob::draw(CDrawContext* context) {
    if (context) {
        if (strip) strip->draw(context, size, CPoint(0, kFrameSizePx * frameForValue(value)));
        drawHighlight(context, size);
    }
    setDirty(false);
}

void CEQKnob::reportHover(bool entering) {
    if (!listener) return;
    // The value is written directly and restored after the call, so the setting itself does not
    // change. The listener has to tell this message from a real edit by the tag.
    const float kept = value;
    tag = hoverTag;
    value = entering ? static_cast<float>(band) : -1.0f;
    listener->valueChanged(this);
    tag = ownTag;
    value = kept;
}

CMouseEventResult CEQKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (buttons & kApple) return kMouseEventNotImplemented;
    onMouseEntered(where, buttons);
    if ((buttons & kDoubleClick) || ((buttons & kLButton) && (buttons & kAlt))) {
        // Hands the kit its own reset gesture, whichever of the two was used here. The return
        // value asks for no up event, so the band stays reported until the pointer leaves.
        checkDefaultValue(kControl | kLButton);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    const CMouseEventResult result = CKnob::onMouseDown(where, mapRightButton(buttons));
    if (result == kMouseEventHandled) showMouse(false, true);
    return result;
}

CMouseEventResult CEQKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    return CKnob::onMouseMoved(where, mapRightButton(buttons));
}

CMouseEventResult CEQKnob::onMouseUp(CPoint& where, const CButtonState& buttons) {
    reportHover(false);
    showMouse(true, true);
    CKnob::onMouseUp(where, buttons);
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CEQKnob::onMouseEntered(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    reportHover(true);
    return kMouseEventHandled;
}

CMouseEventResult CEQKnob::onMouseExited(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    reportHover(false);
    return kMouseEventHandled;
}

bool CEQKnob::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    if (!getMouseEnabled() || !std::isfinite(distance)) return false;
    if (!wheelReaches(size, where)) return false;
    value = wheelStep(value, distance, wheelInc, buttons);
    bounceValue();
    // A step that bounceValue undoes at the end of the range leaves an otherwise clean knob clean:
    // nothing is reported, but the wheel still counts as used.
    if (isDirty() && listener) {
        beginEdit();
        listener->valueChanged(this);
        endEdit();
    }
    return true;
}

void CEQKnob::looseFocus() {
    showMouse(true, true);
}

bool CEQKnob::attached(CView* parent) {
    return CKnob::attached(parent);
}

bool CEQKnob::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CEQKnob") == 0 || CKnob::isTypeOf(type));
}

CView* CEQKnob::newCopy() const {
    // Uses ownTag, because tag may hold the hover tag while a report is running. The constructor
    // takes the copy's own reference on the strip.
    auto* copy = new CEQKnob(size, listener, ownTag, hoverTag, band, strip);
    copy->CKnob::setValue(value);
    copy->setDefaultValue(defaultValue);
    copy->setWheelInc(wheelInc);
    copy->setHideMouse(enabled);
    copy->setHighlight(highlightOn, highlightColour);
    copy->setSecondHighlight(secondHighlightOn, secondHighlightColour);
    copy->setDirty(true);
    return copy;
}
