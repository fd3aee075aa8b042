#pragma once

#include "platform/kit/KitControl.h"

#include <cstdint>

// The switches as a layout builds them (CVerticalSwitch, CHorizontalSwitch): one image of a strip
// stacked in its background bitmap (from `offset`), chosen by the value among `maxPositions`
// positions. It is drawn by its value only and takes no mouse input. Without counts given, one
// image is as high as the view and the count is what the bitmap holds.
//
// Threads: the UI thread only.
class KitSwitch : public KitControl {
public:
    KitSwitch(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
    KitSwitch(const CRect& size, CControlListener* listener, std::int32_t tag,
              std::int32_t subPixmaps, CCoord heightOfOneImage, std::int32_t maxPositions,
              CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;

    std::int32_t getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    std::int32_t getMaxPositions() const { return maxPositions; }
    const CPoint& getOffset() const { return offset; }

protected:
    CPoint offset;
    std::int32_t subPixmaps;
    CCoord heightOfOneImage;
    std::int32_t maxPositions;
};
