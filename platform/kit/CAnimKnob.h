#pragma once

#include "platform/kit/CKnob.h"

#include <cstdint>

// A knob drawn as one of a strip of images stacked top to bottom in its background bitmap:
// image round(value x (count - 1)), from `offset`. Without counts given, one image is as high as
// the view and the count is what the bitmap holds. Mouse and wheel are the knob's.
//
// Threads: the UI thread only.
class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
    CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag,
              std::int32_t subPixmaps, CCoord heightOfOneImage, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;

    std::int32_t getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    // The image shown for the current value.
    std::int32_t currentImage() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CAnimKnob(*this); }

protected:
    std::int32_t subPixmaps;
    CCoord heightOfOneImage;
};
