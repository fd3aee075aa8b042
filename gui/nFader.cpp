/*
 * Composes the fader from three surfaces that it owns. Attaching fills the background surface with
 * what lies beneath plus the groove; a draw copies that to the work surface, lays the handle over
 * it and sends the result to the context. The handle's row comes from the value alone, so no
 * drawing state is carried between draws.
 */
#include "gui/nFader.h"

#include "gui/CDIB.h"
#include "gui/CaptureBackground.h"
#include "gui/FaderSkin.h"
#include "gui/SurfaceBlit.h"

#include <cmath>
#include <cstring>

nFader::nFader(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
               const CPoint& backgroundOffset)
    : CVerticalSlider(rect, controlListener, controlTag, kMargin,
                      rect.height() - kMargin - kHandleRows, nullptr, nullptr, backgroundOffset,
                      kVertical | kBottom),
      background(new CDIB(rect.width(), rect.height())),
      work(new CDIB(rect.width(), rect.height())), handle(new CDIB(rect.width() - 4, kHandleRows)) {
    setHandleSize(rect.width(), 40);
    FaderSkin::renderHandle(handle);
}

nFader::~nFader() {
    handle->forget();
    work->forget();
    background->forget();
}

bool nFader::attached(CView* parent) {
    // The base attaches first, then the capture runs, and the groove comes last because the
    // capture would overwrite it.
    const bool result = CVerticalSlider::attached(parent);
    captureBackground(this, background, nullptr, nullptr);
    FaderSkin::placeGroove(*background, size.width() / 2 - 3, kMargin, 6,
                           size.height() - 2 * kMargin);
    return result;
}

int nFader::handleTop(float forValue) const {
    // For a height of 136 the travel is 100 rows: value 1 gives row 10, 0 gives row 110 and 0.25
    // gives row 85.
    const double travel = size.height() - 2 * kMargin - kHandleRows;
    return static_cast<int>(travel * (1.0 - FaderSkin::drawnValue(forValue)) + kMargin);
}

void nFader::draw(CDrawContext* context) {
    // The full copy also wipes the handle left by the previous draw.
    copySurface(*background, *work);
    copySurfaceInto(*handle, *work, 2, handleTop(value));
    if (context) work->draw(context, size, CPoint(0, 0));
    setDirty(false);
}

bool nFader::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nFader") == 0 || CVerticalSlider::isTypeOf(type));
}
