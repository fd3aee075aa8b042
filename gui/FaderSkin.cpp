#include "gui/FaderSkin.h"

#include "gui/CDIB.h"
#include "gui/SkinRenderer.h"
#include "gui/SurfaceBlit.h"

#include <algorithm>
#include <cmath>

namespace FaderSkin {

void placeGroove(CDIB& into, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    CDIB* groove = new CDIB(w, h);
    // Ramp, base, wall, rim, rim exponent, noise weight and coefficient, flatness of the slot.
    SkinRenderer::renderGroove(groove, 16.0f, 0.0f, 0.3f, 0.3f, 100.0f, 0.1f, 0.1f, 0.125f);
    copySurfaceInto(*groove, into, x, y);
    groove->forget();
}

void renderHandle(CDIB* handle) {
    SkinRenderer::renderPlinth(handle, 0, 100.0f, 0.3f, 0.0f, 0.9f);
}

float drawnValue(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace FaderSkin
