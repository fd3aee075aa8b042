#pragma once

#include "platform/kit/KitControl.h"

#include <cstdint>

// A three-way rocker as a layout builds it: value -1, 0 or 1, shown as the first, second or
// third image stacked in its background bitmap (from `offset`). It is drawn by its value only
// and takes no mouse input. Without an image height, one image is as high as the view.
//
// Threads: the UI thread only.
class CRockerSwitch : public KitControl {
public:
    CRockerSwitch(const CRect& size, CControlListener* listener, std::int32_t tag,
                  CBitmap* background, const CPoint& offset = CPoint(0, 0), std::int32_t style = 1);
    CRockerSwitch(const CRect& size, CControlListener* listener, std::int32_t tag,
                  CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                  std::int32_t style = 1);

    void draw(CDrawContext* context) override;

    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    const CPoint& getOffset() const { return offset; }
    std::int32_t getStyle() const { return style; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CRockerSwitch(*this); }

protected:
    CPoint offset;
    CCoord heightOfOneImage;
    std::int32_t style;
};
