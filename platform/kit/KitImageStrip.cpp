/*
 * Turns a control's value into an image index, and that index into a source row of the strip. The
 * functions share no state, so a caller hands the count from one to the next.
 */
#include "platform/kit/KitImageStrip.h"

#include "platform/kit/CBitmap.h"

#include <cmath>
#include <cstdint>

std::int32_t KitImageStrip::imagesIn(const CBitmap* bitmap, CCoord imageHeight) {
    if (!bitmap || imageHeight <= 0) return 0;
    return bitmap->getHeight() / imageHeight;
}

std::int32_t KitImageStrip::imageFor(float value, float vmin, float vmax, std::int32_t count) {
    // Written as !(vmax > vmin) so that a NaN bound also ends here.
    if (count < 2 || !(vmax > vmin) || std::isnan(value)) return 0;
    const double norm = (static_cast<double>(value) - vmin) / (static_cast<double>(vmax) - vmin);
    // With 5 images over 0 to 1, value 0.4 gives floor(1.6 + 0.5) = 2.
    const double index = std::floor(norm * (count - 1) + 0.5);
    // The limits apply before the cast, since an infinite index has no integer value.
    if (index <= 0.0) return 0;
    if (index >= count - 1) return count - 1;
    return static_cast<std::int32_t>(index);
}

void KitImageStrip::draw(CBitmap& bitmap, CDrawContext* context, const CRect& dest,
                         const CPoint& offset, std::int32_t index, CCoord imageHeight) {
    const std::int64_t y = offset.y + static_cast<std::int64_t>(index) * imageHeight;
    // A strip too tall for the coordinates draws nothing rather than wrapping around.
    if (y > INT32_MAX || y < INT32_MIN) return;
    bitmap.draw(context, dest, CPoint(offset.x, static_cast<CCoord>(y)));
}
