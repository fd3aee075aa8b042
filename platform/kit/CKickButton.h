#pragma once

#include "platform/kit/KitControl.h"

#include <cstdint>

// A push button drawn from two images stacked in its background bitmap (from `offset`): the
// second while it is held down with the pointer over it (or while its value is 0.5 or more).
// Released over itself it sends 1 and then 0 to the listener, inside one edit gesture; released
// outside it sends nothing and opens no gesture at all.
//
// Threads: the UI thread only.
class CKickButton : public KitControl {
public:
    // One image as high as the view.
    CKickButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                CBitmap* background, const CPoint& offset = CPoint(0, 0));
    CKickButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setHeightOfOneImage(CCoord height) { heightOfOneImage = height; }
    const CPoint& getOffset() const { return offset; }
    // Held down with the pointer over it.
    bool isPressed() const { return pressed; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CKickButton(*this); }

protected:
    void setPressed(bool state);

    CPoint offset;
    CCoord heightOfOneImage;
    bool pressed = false;
    bool held = false;
};
