/*
 * Forces the kHorizontal bit into whatever style the caller passes, so the slider cannot be built
 * vertical, and leaves the rest to CEQSlider, whose field placement and redrawing test that
 * orientation.
 */
#include "editor/CEQHSlider.h"

#include <cstring>

CEQHSlider::CEQHSlider(const CRect& rect, CControlListener* controlListener,
                       std::int32_t controlTag, const CPoint& handleOffset,
                       std::int32_t handleRange, CBitmap* handle, CBitmap* background, CDIB* glyphs,
                       VGEditor* editor, const CPoint& backgroundOffset, std::int32_t sliderStyle)
    : CEQSlider(rect, controlListener, controlTag, handleOffset, handleRange, handle, background,
                glyphs, editor, backgroundOffset, sliderStyle | kHorizontal) {}

bool CEQHSlider::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CEQHSlider") == 0 || CEQSlider::isTypeOf(type));
}
