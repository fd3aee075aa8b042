/*
 * Renders the page's background once, in the constructor, into a surface the page holds for its
 * whole life and lends to the base class through pBackground.
 */
#include "gui/nPlinth.h"

#include "gui/CDIB.h"
#include "gui/SkinRenderer.h"

#include <cstring>

namespace {
// The plinth's bevel width, dome and light, as the toolkit's pages use them.
constexpr float kEdge = 100.0f;
constexpr float kTilt = 0.3f;
constexpr float kLightX = 0.0f;
constexpr float kLightY = 0.9f;
} // namespace

nPlinth::nPlinth(const CRect& rect, CFrame* frame, std::int32_t controlTag, std::int32_t number,
                 std::int32_t invertFace)
    : nPage(rect, frame, controlTag, number, nullptr), invert(invertFace),
      surface(new CDIB(rect.width(), rect.height())) {
    SkinRenderer::renderPlinth(surface, invert, kEdge, kTilt, kLightX, kLightY);
    pBackground = surface;
}

nPlinth::~nPlinth() {
    // The base destructor runs after this body, so the slot is emptied first and holds no pointer
    // to the released surface.
    pBackground = nullptr;
    surface->forget();
}

bool nPlinth::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nPlinth") == 0 || nPage::isTypeOf(type));
}
