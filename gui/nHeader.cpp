/*
 * Renders the band once and lends the surface to the base class as its background.
 */
#include "gui/nHeader.h"

#include "gui/CDIB.h"
#include "gui/SkinRenderer.h"

#include <cstring>

nHeader::nHeader(const CRect& rect, CFrame* frame, std::int32_t controlTag, std::int32_t number)
    : nPage(rect, frame, controlTag, number, nullptr),
      surface(new CDIB(rect.width(), rect.height())) {
    SkinRenderer::renderHeader(surface);
    pBackground = surface;
}

nHeader::~nHeader() {
    // Cleared before the reference is dropped, so the base destructors find no pointer to the
    // surface.
    pBackground = nullptr;
    surface->forget();
}

bool nHeader::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nHeader") == 0 || nPage::isTypeOf(type));
}
