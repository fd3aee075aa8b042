/*
 * Moves a small value field along with the slider's handle and decides when that field is visible.
 * Each setValue recomputes fieldRect and moves the field there; the mouse handlers and
 * setLabelMode change only its hide flags, and the dragging itself is the kit slider's. The slider
 * holds one reference on the field from construction to destruction, and attached adds a second
 * one for the parent container.
 */
#include "editor/CEQSlider.h"

#include "editor/CEQText.h"
#include "platform/kit/CViewContainer.h"

#include <cstring>

namespace {

// The hide flags of the value field for each label mode.
constexpr std::int32_t kFlagsOff = CEQText::kHiddenAlways;
// Starts hidden; entering the slider or the field clears kHiddenNow.
constexpr std::int32_t kFlagsHover = CEQText::kHiddenNow | CEQText::kShownWhileHovered;
// Keeps kShownWhileHovered set, so the field can still hide itself when the pointer leaves it.
constexpr std::int32_t kFlagsShown = CEQText::kShownWhileHovered;
constexpr std::int32_t kFlagsAlways = 0;

// The sliders' value field is the boxed number without hover reports.
constexpr std::int32_t kNoHoverTag = 0;

} // namespace

CEQSlider::CEQSlider(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                     const CPoint& handleOffset, std::int32_t handleRange, CBitmap* handle,
                     CBitmap* background, CDIB* glyphs, VGEditor* editor,
                     const CPoint& backgroundOffset, std::int32_t sliderStyle)
    : CSlider(rect, controlListener, controlTag, handleOffset, handleRange, handle, background,
              backgroundOffset, sliderStyle) {
    setFreeClick(false);
    const CRect field(rect.left + kFieldStartX, rect.top, rect.left + kFieldStartX + kFieldWidth,
                      rect.top + kFieldHeight);
    // The field starts at a provisional place; the first setValue puts it beside the handle.
    valueText = new CEQText(field, controlListener, controlTag, glyphs, editor, kNoHoverTag, 0,
                            CEQText::kStyleBoxed);
    valueText->setHideFlags(kFlagsHover);
}

CEQSlider::CEQSlider(const CEQSlider& other)
    : CSlider(other), labelMode(other.labelMode), altDrag(other.altDrag) {
    // The field's copy brings its hide flags along, so it matches the copied label mode without a
    // call to setLabelMode.
    if (other.valueText) valueText = dynamic_cast<CEQText*>(other.valueText->newCopy());
}

CEQSlider::~CEQSlider() {
    if (valueText) valueText->forget();
}

void CEQSlider::setLabelMode(int mode) {
    labelMode = mode;
    if (!valueText) return;
    switch (mode) {
    case kLabelOff:
        valueText->setHideFlags(kFlagsOff);
        break;
    case kLabelHover:
        valueText->setHideFlags(kFlagsHover);
        break;
    case kLabelAlways:
        valueText->setHideFlags(kFlagsAlways);
        break;
    default:
        break;
    }
}

CRect CEQSlider::fieldRect() const {
    CRect r(size.left, size.top, size.left + kFieldWidth, size.top + kFieldHeight);
    // With a range of 100, a handle offset of 0 and a height of 20, value 0.25 puts the field 25 +
    // 13 = 38 pixels from the slider's left edge, value 0.75 puts it at 75 - 28 = 47, and both sit
    // 1 pixel down.
    if (isHorizontal()) {
        const auto hx = static_cast<CCoord>(static_cast<float>(rangeHandle) * value +
                                            static_cast<float>(offsetHandle.x));
        const auto dy = static_cast<CCoord>(static_cast<float>(heightOfSlider) * 0.5f - 9.0f);
        r.offset(hx + (value <= 0.5f ? kRightOfHandle : kLeftOfHandle), dy);
    } else {
        // The vertical travel is inverted, as y grows downward: with a range of 100 and no offset,
        // value 0.25 gives 75 - 1 = 74.
        const auto vy = static_cast<CCoord>(static_cast<float>(rangeHandle) * (1.0f - value) +
                                            static_cast<float>(offsetHandle.y) - 1.0f);
        // The output gain (kGain, id 1; and kBypass below it) stands at the page's right edge.
        r.offset(tag < 2 ? widthOfSlider + 1 : kLeftOfSlider, vy);
    }
    return r;
}

void CEQSlider::setValue(float newValue) {
    CSlider::setValue(newValue);
    if (!valueText) return;
    // Read before the move: the container of a vertical slider must repaint the place the field
    // leaves.
    const CRect old = valueText->getViewSize();
    const CRect r = fieldRect();
    valueText->setViewSize(r, true);
    valueText->setMouseableArea(r);
    if (!isHorizontal())
        if (auto* container = dynamic_cast<CViewContainer*>(parentView))
            container->invalidRect(old);
}

bool CEQSlider::isDirty() const {
    // A change in the field alone must also count as a reason to redraw; a field not yet attached
    // has nowhere to be drawn.
    if (valueText && valueText->isAttached() && valueText->isDirty()) return true;
    return CSlider::isDirty();
}

CMouseEventResult CEQSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
    onMouseEntered(where, buttons);
    if (buttons & kDoubleClick) {
        checkDefaultValue(kControl | kLButton);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Stored before the kit sees the press, since the kit's handling may already report a value
    // and the listener may then ask isAltDrag.
    altDrag = buttons & kAlt;
    return CSlider::onMouseDown(where, buttons);
}

CMouseEventResult CEQSlider::onMouseUp(CPoint& where, const CButtonState& buttons) {
    onMouseExited(where, buttons);
    CSlider::onMouseUp(where, buttons);
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CEQSlider::onMouseEntered(CPoint&, const CButtonState&) {
    if (labelMode == kLabelHover && valueText) valueText->setHideFlags(kFlagsShown);
    return kMouseEventHandled;
}

CMouseEventResult CEQSlider::onMouseExited(CPoint& where, const CButtonState&) {
    // Leaving the slider for its field must not hide the field. A release, which also comes
    // through here, hides it only when it happens outside both.
    if (labelMode == kLabelHover && valueText && !size.pointInside(where) &&
        !valueText->getViewSize().pointInside(where))
        valueText->setHideFlags(kFlagsHover);
    return kMouseEventHandled;
}

bool CEQSlider::attached(CView* parent) {
    CSlider::attached(parent);
    auto* container = dynamic_cast<CViewContainer*>(parent);
    // On a second attach to the same container the field is already a child and must not be added
    // again.
    if (valueText && container && !container->isChild(valueText)) {
        valueText->remember(); // the container's reference
        // A refused view leaves the extra reference with the slider, so it is given back here.
        if (!container->addView(valueText)) valueText->forget();
    }
    return true;
}

bool CEQSlider::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CEQSlider") == 0 || CSlider::isTypeOf(type));
}
