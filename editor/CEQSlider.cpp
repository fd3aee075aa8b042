#include "editor/CEQSlider.h"

CEQSlider::CEQSlider(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                     const CPoint& handleOffset, std::int32_t handleRange, CBitmap* handle,
                     CBitmap* background, CBitmap* glyphs, VGEditor* editor,
                     const CPoint& backgroundOffset, std::int32_t sliderStyle)
    : CSlider(rect, controlListener, controlTag, handleOffset, handleRange, handle, background,
              backgroundOffset, sliderStyle) {
    (void)glyphs;
    (void)editor;
    setFreeClick(false);
}

void CEQSlider::setLabelMode(int mode) {
    labelMode = mode;
}
