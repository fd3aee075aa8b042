/*
 * Paints the ball into an image of its own, then blits that image. attached() looks up the surface
 * beneath and its offsets, render() combines them with the value, and draw() renders again before
 * each blit, so a changed value needs no other preparation.
 */
#include "gui/nSphere.h"

#include "gui/CDIB.h"
#include "gui/CaptureBackground.h"
#include "gui/SkinRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The toolkit's light, from the top.
constexpr double kLightX = 0.0;
constexpr double kLightY = 0.9;
} // namespace

nSphere::nSphere(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                 const CPoint& backgroundOffset)
    : CKnob(rect, controlListener, controlTag, nullptr, nullptr, backgroundOffset),
      image(new CDIB(rect.width(), rect.height())) {
    setWheelInc(kWheelIncrement);
    setDirty(true);
}

nSphere::~nSphere() {
    image->forget();
}

bool nSphere::attached(CView* parent) {
    const bool result = CKnob::attached(parent);
    background = captureBackground(this, nullptr, &backgroundX, &backgroundY);
    render();
    return result;
}

bool nSphere::removed(CView* parent) {
    // The surface belongs to an ancestor, so the pointer is dropped before the base class handles
    // the removal.
    background = nullptr;
    backgroundX = backgroundY = 0;
    return CKnob::removed(parent);
}

void nSphere::render() {
    // NaN is tested first because std::clamp would hand it back unchanged: comparisons with NaN
    // are false.
    const float shown = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    SkinRenderer::renderSphere(image, shown, background, backgroundX, backgroundY, kLightX,
                               kLightY);
}

void nSphere::draw(CDrawContext* context) {
    render();
    if (context) image->draw(context, size, CPoint(0, 0));
    setDirty(false);
}

bool nSphere::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nSphere") == 0 || CKnob::isTypeOf(type));
}
