#include "gui/CaptureBackground.h"

#include "gui/CDIB.h"
#include "platform/kit/CView.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Copies the view-sized block at (left, top) of the source to (0, 0) of the target, clipped to
// both surfaces. 64-bit bounds: no position or size can overflow into a row inside.
void copyBlock(const CDIB& source, CDIB& target, std::int64_t left, std::int64_t top,
               std::int64_t width, std::int64_t height) {
    if (!source.pixels || !target.pixels || width <= 0 || height <= 0) return;
    // Target columns tx and rows ty with 0 <= tx < width, 0 <= left + tx < source width, and
    // tx < target width; the same for rows.
    const std::int64_t x0 = std::max<std::int64_t>(0, -left);
    const std::int64_t x1 =
        std::min({width, std::int64_t{source.getWidth()} - left, std::int64_t{target.getWidth()}});
    const std::int64_t y0 = std::max<std::int64_t>(0, -top);
    const std::int64_t y1 = std::min(
        {height, std::int64_t{source.getHeight()} - top, std::int64_t{target.getHeight()}});
    if (x0 >= x1 || y0 >= y1) return;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
    for (std::int64_t ty = y0; ty < y1; ++ty) {
        const std::uint8_t* from = source.pixels + (top + ty) * source.stride + 4 * (left + x0);
        std::uint8_t* to = target.pixels + ty * target.stride + 4 * x0;
        std::memmove(to, from, bytes); // the target may be the source itself
    }
}

} // namespace

CDIB* captureBackground(CView* view, CDIB* target, int* left, int* top) {
    std::int64_t x = 0, y = 0;
    CDIB* source = nullptr;
    if (view) {
        const CRect& own = view->getViewSize();
        x = own.left;
        y = own.top;
        for (CView* ancestor = view->getParentView(); ancestor;
             ancestor = ancestor->getParentView()) {
            source = dynamic_cast<CDIB*>(ancestor->getBackground());
            if (source) break;
            const CRect& r = ancestor->getViewSize();
            x += r.left;
            y += r.top;
        }
        if (source && target)
            copyBlock(*source, *target, x, y, std::int64_t{own.right} - own.left,
                      std::int64_t{own.bottom} - own.top);
    }
    // Positions beyond int come only from absurd view rectangles; they are clamped, not wrapped.
    if (left) *left = static_cast<int>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
    if (top) *top = static_cast<int>(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX));
    return source;
}
