#pragma once

#include "platform/kit/KitControl.h"

#include <cstdint>

// A two-state button drawn from two images stacked in its background bitmap (from `offset`):
// the first for values below 0.5, the second for 0.5 and above. A left press is one edit
// gesture until the release: the value at the press is the entry state, and while the button
// is held the value follows the pointer: inside the view the toggled entry state (0 when the
// entry state is 0.5 or more, else 1), outside it the entry state again. Every change reaches
// the listener at once; the release only ends the edit.
//
// Threads: the UI thread only.
class CMovieButton : public KitControl {
public:
    // One image as high as the view.
    CMovieButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                 CBitmap* background, const CPoint& offset = CPoint(0, 0));
    CMovieButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                 CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setHeightOfOneImage(CCoord height) { heightOfOneImage = height; }
    const CPoint& getOffset() const { return offset; }
    // The entry state: the value at the last press (a subclass may set it before it passes a
    // press on to onMouseMoved).
    float getButtonState() const { return buttonState; }
    void setButtonState(float state) { buttonState = state; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CMovieButton(*this); }

protected:
    CPoint offset;
    CCoord heightOfOneImage;
    float buttonState = 0.0f;
};
