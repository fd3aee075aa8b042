#include "platform/kit/CVerticalSlider.h"

#include <cstring>

namespace {
std::int32_t oriented(std::int32_t style) {
    return (style & ~static_cast<std::int32_t>(kHorizontal)) | kVertical;
}
} // namespace

CVerticalSlider::CVerticalSlider(const CRect& rect, CControlListener* controlListener,
                                 std::int32_t controlTag, std::int32_t firstPos,
                                 std::int32_t lastPos, CBitmap* handle, CBitmap* background,
                                 const CPoint& backgroundOffset, std::int32_t sliderStyle)
    : CSlider(rect, controlListener, controlTag, firstPos, lastPos, handle, background,
              backgroundOffset, oriented(sliderStyle)) {}

CVerticalSlider::CVerticalSlider(const CRect& rect, CControlListener* controlListener,
                                 std::int32_t controlTag, const CPoint& handleOffset,
                                 std::int32_t groove, CBitmap* handle, CBitmap* background,
                                 const CPoint& backgroundOffset, std::int32_t sliderStyle)
    : CSlider(rect, controlListener, controlTag, handleOffset, groove, handle, background,
              backgroundOffset, oriented(sliderStyle)) {}

bool CVerticalSlider::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CVerticalSlider") == 0 || CSlider::isTypeOf(type));
}
