/*
 * Shows or hides a container by comparing its value with its page number.
 */
#include "gui/nPage.h"

#include <cstring>

nPage::nPage(const CRect& rect, CFrame* frame, std::int32_t controlTag, std::int32_t number,
             CBitmap* background)
    : CGViewContainer(rect, frame, background, number != 0), iControl(controlTag, rect),
      pageNumber(number) {}

nPage::~nPage() = default;

void nPage::setValue(float newValue) {
    value = newValue;
    // With value 1, page 1 shows and pages 0 and 2 hide. NaN equals no number, so it hides any
    // page.
    setHidden(newValue != static_cast<float>(pageNumber));
    setDirty(true);
}

// Overrides the function of both bases, so a call through an iControl pointer also reaches the
// container.
void nPage::setDirty(bool state) {
    CGViewContainer::setDirty(state);
}

void nPage::setViewSize(const CRect& rect, bool invalidate) {
    CGViewContainer::setViewSize(rect, invalidate);
}

void nPage::setMouseableArea(const CRect& rect) {
    CGViewContainer::setMouseableArea(rect);
}

bool nPage::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nPage") == 0 || CGViewContainer::isTypeOf(type));
}
