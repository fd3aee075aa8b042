/*
 * Works like the vertical fader with the axes exchanged: attaching prepares a background with the
 * groove in it, and a draw rebuilds the work surface from that background and the handle before
 * showing it. The value now grows with the coordinate, so it is not inverted.
 */
#include "gui/nHFader.h"

#include "gui/CDIB.h"
#include "gui/CaptureBackground.h"
#include "gui/FaderSkin.h"
#include "gui/SurfaceBlit.h"

#include <cstring>

// The slider's range, from the margin to the width less 26, matches the columns that handleLeft
// yields, so pointer and picture agree.
nHFader::nHFader(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                 const CPoint& backgroundOffset)
    : CHorizontalSlider(rect, controlListener, controlTag, kMargin,
                        rect.width() - kMargin - kHandleColumns, nullptr, nullptr, backgroundOffset,
                        kHorizontal | kLeft),
      background(new CDIB(rect.width(), rect.height())),
      work(new CDIB(rect.width(), rect.height())),
      handle(new CDIB(kHandleColumns, rect.height() - 4)) {
    setHandleSize(40, rect.height());
    FaderSkin::renderHandle(handle);
}

nHFader::~nHFader() {
    handle->forget();
    work->forget();
    background->forget();
}

bool nHFader::attached(CView* parent) {
    const bool result = CHorizontalSlider::attached(parent);
    captureBackground(this, background, nullptr, nullptr);
    // Must follow the capture, which fills the same surface. The groove is 6 rows high about the
    // middle: at height 30 it starts at row 12.
    FaderSkin::placeGroove(*background, kMargin, size.height() / 2 - 3, size.width() - 2 * kMargin,
                           6);
    return result;
}

int nHFader::handleLeft(float forValue) const {
    // For a width of 136 the travel is 100 columns: value 0 gives column 10, 0.25 gives 35 and 1
    // gives 110.
    const double travel = size.width() - 2 * kMargin - kHandleColumns;
    return static_cast<int>(travel * FaderSkin::drawnValue(forValue) + kMargin);
}

void nHFader::draw(CDrawContext* context) {
    copySurface(*background, *work);
    copySurfaceInto(*handle, *work, handleLeft(value), 2);
    if (context) work->draw(context, size, CPoint(0, 0));
    setDirty(false);
}

bool nHFader::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nHFader") == 0 || CHorizontalSlider::isTypeOf(type));
}
