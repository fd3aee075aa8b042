/*
 * Draws a switch as one image of a strip, picked in two steps: value to position, then position to
 * image. Both steps use the same rounding in KitImageStrip.
 */
#include "platform/kit/KitSwitch.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/KitImageStrip.h"

// A bitmap 120 high in a view 30 high gives 4 images and 4 positions; a null background gives 0 of
// both.
KitSwitch::KitSwitch(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                     CBitmap* background, const CPoint& backgroundOffset)
    : KitSwitch(rect, controlListener, controlTag,
                KitImageStrip::imagesIn(background, rect.height()), rect.height(),
                KitImageStrip::imagesIn(background, rect.height()), background, backgroundOffset) {}

KitSwitch::KitSwitch(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                     std::int32_t imageCount, CCoord imageHeight, std::int32_t positions,
                     CBitmap* background, const CPoint& backgroundOffset)
    : KitControl(rect, controlListener, controlTag, background), offset(backgroundOffset),
      subPixmaps(imageCount), heightOfOneImage(imageHeight), maxPositions(positions) {}

void KitSwitch::draw(CDrawContext* context) {
    if (context && pBackground) {
        // The position the value stands for, then that position's image.
        const std::int32_t position = KitImageStrip::imageFor(value, vmin, vmax, maxPositions);
        // Spreads the positions over the images when the counts differ: with 3 positions and 5
        // images, position 1 gives floor(0.5 * 4 + 0.5) = 2, and position 2 gives the last image,
        // 4.
        const std::int32_t image =
            maxPositions > 1 && subPixmaps > 1
                ? KitImageStrip::imageFor(static_cast<float>(position), 0.0f,
                                          static_cast<float>(maxPositions - 1), subPixmaps)
                : 0;
        KitImageStrip::draw(*pBackground, context, size, offset, image, heightOfOneImage);
    }
    setDirty(false);
}
