#pragma once

#include "platform/kit/CMovieButton.h"

#include <cstdint>

// The kit's movie button for the left button only: a press carrying kApple is not taken at all
// (kMouseEventNotImplemented), so it goes elsewhere; any other press without the left button
// is not handled; a left press is the kit's toggle gesture.
//
// Threads: the UI thread only.
class CMovieButton3 : public CMovieButton {
public:
    // One image as high as the view.
    CMovieButton3(const CRect& size, CControlListener* listener, std::int32_t tag,
                  CBitmap* background, const CPoint& offset = CPoint(0, 0));

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CMovieButton3(*this); }
};
