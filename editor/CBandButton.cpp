/*
 * Draws a button from a sprite sheet whose columns stand for bands and whose rows show the state
 * of two values, its own and that of a second, transparent button it creates when attached. A
 * control or right press is handed to that second button, and the rest of the gesture follows the
 * choice made at the press. The second button exists only when the alternate tag is non-zero.
 */
#include "editor/CBandButton.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/CViewContainer.h"

#include <cstring>

namespace {

bool isOn(float value) {
    return value >= 0.5f;
}

} // namespace

// A negative alternate tag is stored as 0, which means no second button. The sprite row height is
// the height of the view rect.
CBandButton::CBandButton(const CRect& rect, CControlListener* controlListener,
                         std::int32_t controlTag, std::int32_t alternateTag, std::int32_t column,
                         CBitmap* sprite)
    : CMovieButton(rect, controlListener, controlTag, rect.height(), sprite, CPoint(0, 0)),
      num(column), altTag(alternateTag < 0 ? 0 : alternateTag) {
    setButtonState(value);
}

// The second button is not shared: the copy starts without one and makes its own in attached().
CBandButton::CBandButton(const CBandButton& other)
    : CMovieButton(other), num(other.num), altTag(other.altTag) {}

CBandButton::~CBandButton() {
    if (altButton) altButton->forget();
}

// The column gives x: at width 20, column 3 starts at x = 60. The second button being on shifts y
// by a further kRowsForAlt rows.
CPoint CBandButton::spriteOffset() const {
    CCoord y = isOn(value) ? kRowOn * heightOfOneImage : kRowOff * heightOfOneImage;
    if (altTag != 0 && altButton && isOn(altButton->getValue()))
        y += kRowsForAlt * heightOfOneImage;
    return CPoint(size.width() * num, y);
}

void CBandButton::draw(CDrawContext* context) {
    if (context && pBackground) pBackground->draw(context, size, spriteOffset());
    setDirty(false);
}

CMouseEventResult CBandButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (buttons & kApple) return kMouseEventNotImplemented;
    if (altButton && (buttons & (kControl | kRButton))) {
        forwarded = true;
        // The left-button flag is added so that a right or control press reaches the second button
        // as a left press.
        return altButton->onMouseDown(where, buttons | kLButton);
    }
    forwarded = false;
    return CMovieButton::onMouseDown(where, buttons);
}

// The press decides where its moves go: a modifier pressed or let go during the press must
// not move the other button without an edit gesture of its own.
CMouseEventResult CBandButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (forwarded && altButton) return altButton->onMouseMoved(where, buttons | kLButton);
    if (forwarded) return kMouseEventHandled;
    return CMovieButton::onMouseMoved(where, buttons);
}

CMouseEventResult CBandButton::onMouseUp(CPoint& where, const CButtonState& buttons) {
    if (forwarded) {
        forwarded = false;
        return altButton ? altButton->onMouseUp(where, buttons) : kMouseEventHandled;
    }
    endEdit();
    return kMouseEventHandled;
}

bool CBandButton::attached(CView* parent) {
    CMovieButton::attached(parent);
    if (altTag == 0) return true;
    if (!altButton) {
        // The reference from new belongs to this object and is released in the destructor, so the
        // button outlives removal from a container.
        altButton = new CMovieButton(size, listener, altTag, 0, nullptr, CPoint(0, 0));
        altButton->setTransparency(true);
        altButton->setMouseEnabled(false);
    }
    auto* container = dynamic_cast<CViewContainer*>(parent);
    if (container && !container->isChild(altButton)) {
        // Still shown in another container: it moves along with the band button.
        if (altButton->isAttached())
            if (auto* old = dynamic_cast<CViewContainer*>(altButton->getParentView()))
                old->removeView(altButton, true);
        altButton->remember(); // the container's reference
        container->addView(altButton);
    }
    return true;
}

bool CBandButton::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CBandButton") == 0 || CMovieButton::isTypeOf(type));
}
