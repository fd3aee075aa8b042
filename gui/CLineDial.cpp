/*
 * Composes the dial in an off-screen surface and then blits it. Each draw copies the blank
 * cleanSurface over workSurface, splats the arc, then the pointer and the lines beside it, and
 * only then puts the result on the screen and outlines it. The geometry comes from the kit's size
 * rectangle, shifted so that the surface's corner is (0, 0).
 */
#include "gui/CLineDial.h"

#include "gui/CDIB.h"
#include "gui/SurfaceBlit.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = 2.0 * kPi / 360.0;
// The arc's ends in degrees, measured clockwise from straight down; the last is not plotted.
constexpr int kArcFirst = 45;
constexpr int kArcEnd = 315;
constexpr double kSweep = 270.0;

float at(double coordinate) {
    return static_cast<float>(coordinate);
}

} // namespace

CLineDial::CLineDial(const CRect& viewRect, CControlListener* controlListener,
                     std::int32_t controlTag)
    : CKnob(viewRect, controlListener, controlTag, nullptr, nullptr, CPoint(0, 0)), rect(viewRect),
      width(static_cast<std::int32_t>(viewRect.width())),
      height(static_cast<std::int32_t>(viewRect.height())), workSurface(new CDIB(width, height)),
      cleanSurface(new CDIB(width, height)) {
    setHighlight(0, kBlackCColor);
    setSecondHighlight(0, kBlackCColor);
    stride = cleanSurface->stride;
}

CLineDial::~CLineDial() {
    cleanSurface->forget();
    workSurface->forget();
}

void CLineDial::draw(CDrawContext* context) {
    if (context == nullptr) return;
    copySurface(*cleanSurface, *workSurface);

    const long long left = static_cast<long long>(size.left);
    const long long right = static_cast<long long>(size.right);
    const long long top = static_cast<long long>(size.top);
    const long long bottom = static_cast<long long>(size.bottom);
    // Keeps two pixels free at the sides: a view from 100 to 140 gives r = 18 and cx = 20, so the
    // arc spans 2 to 38. Below a width of 6, r is not positive and the loops over u do not run.
    const long long r = (right - left) / 2 - 2;
    const double radius = static_cast<double>(r);
    const double cx = static_cast<double>((left + right) / 2 - left);
    const double cy = static_cast<double>((top + bottom) / 2 - top);

    for (int d = kArcFirst; d < kArcEnd; ++d) {
        // y grows downwards, so 90 degrees is left and 180 is up. Opacity 0 makes the splats add:
        // at radius 18, 270 of them share about 85 pixels and overlap.
        const double a = d * kDegree;
        workSurface->splatPoint(at(cx - std::sin(a) * radius), at(cy + std::cos(a) * radius), 128,
                                128, 128, 0, 0, 0);
    }

    // NaN points nowhere rather than at an undefined angle.
    const double v = std::isfinite(value) ? static_cast<double>(value) : 0.0;
    // Value 0.5 gives 0.5 * 270 + 45 = 180 degrees, so dx is about 0 and dy is -1.
    const double phi = (v * kSweep + kArcFirst) * kDegree;
    const double dx = -std::sin(phi), dy = std::cos(phi);
    for (long long u = 0; u < r; ++u) {
        const double t = static_cast<double>(u);
        workSurface->splatPoint(at(cx + t * dx), at(cy + t * dy), 255, 255, 255, 255, 255, 255);
    }
    for (long long u = 0; u < r; ++u) {
        const double t = static_cast<double>(u);
        workSurface->splatPoint(at(cx + dy + t * dx), at(cy + dx + t * dy), 64, 64, 64, 0, 0, 0);
        workSurface->splatPoint(at(cx - dy + t * dx), at(cy - dx + t * dy), 64, 64, 64, 0, 0, 0);
    }

    workSurface->draw(context, rect, CPoint(0, 0));
    // Follows the blit, which would otherwise cover the outlines.
    drawHighlight(context, rect);
    setDirty(false);
}

bool CLineDial::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CLineDial") == 0 || CKnob::isTypeOf(type));
}

// Built through the constructor, since a member-wise copy would share the surfaces and both
// destructors would release them. A new setting must be carried over here by hand.
CView* CLineDial::newCopy() const {
    auto* copy = new CLineDial(rect, listener, tag);
    copy->setMin(vmin);
    copy->setMax(vmax);
    copy->setDefaultValue(defaultValue);
    copy->setWheelInc(wheelInc);
    copy->setValue(value);
    copy->setHighlight(highlightOn, highlightColour);
    copy->setSecondHighlight(secondHighlightOn, secondHighlightColour);
    return copy;
}
