#pragma once

#include "platform/kit/KitControl.h"

#include <cstdint>

// A splash screen as a layout builds it, without a modal window: while its value is 0.5 or
// more it draws its background bitmap (from `offset`) over the display rectangle, and nothing
// otherwise. It takes no mouse input.
//
// Threads: the UI thread only.
class CSplashScreen : public KitControl {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, std::int32_t tag,
                  CBitmap* background, const CRect& displayRect,
                  const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;

    const CRect& getDisplayRect() const { return displayRect; }
    const CPoint& getOffset() const { return offset; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CSplashScreen(*this); }

protected:
    CRect displayRect;
    CPoint offset;
};
