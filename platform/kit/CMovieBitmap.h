#pragma once

#include "platform/kit/KitControl.h"

#include <cstdint>

// A display of one image out of a strip stacked in its background bitmap (from `offset`),
// chosen by the value: image round(value x (count - 1)). Without counts given, one image is as
// high as the view and the count is what the bitmap holds. It takes no mouse input.
//
// Threads: the UI thread only.
class CMovieBitmap : public KitControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, std::int32_t tag,
                 CBitmap* background, const CPoint& offset = CPoint(0, 0));
    CMovieBitmap(const CRect& size, CControlListener* listener, std::int32_t tag,
                 std::int32_t subPixmaps, CCoord heightOfOneImage, CBitmap* background,
                 const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;

    std::int32_t getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    const CPoint& getOffset() const { return offset; }
    std::int32_t currentImage() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CMovieBitmap(*this); }

protected:
    CPoint offset;
    std::int32_t subPixmaps;
    CCoord heightOfOneImage;
};
