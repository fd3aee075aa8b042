/*
 * Chooses between two pictures for the sheet's background, a captured one and a column of a shared
 * image, by comparing the value with the band. Attaching must come before drawing, as it fills the
 * captured picture. A new value only marks the sheet dirty; the choice is made afresh at the next
 * background draw.
 */
#include "gui/nHighlightSheet.h"

#include "gui/CDIB.h"
#include "gui/CaptureBackground.h"
#include "platform/kit/CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

nHighlightSheet::nHighlightSheet(const CRect& rect, CFrame* frame, std::int32_t controlTag,
                                 std::int32_t column, std::int32_t sheetBand, CDIB* highlightImage)
    : nPage(rect, frame, controlTag, 0, nullptr), columnNumber(column), band(sheetBand),
      captured(new CDIB(rect.width(), rect.height())), highlight(highlightImage) {
    if (highlight) highlight->remember();
}

nHighlightSheet::~nHighlightSheet() {
    captured->forget();
    if (highlight) highlight->forget();
}

bool nHighlightSheet::attached(CView* parent) {
    // Makes the parent known for the capture, which has to be finished before the base attaches
    // the children.
    CView::attached(parent);
    captureBackground(this, captured, nullptr, nullptr);
    return nPage::attached(parent);
}

CView* nHighlightSheet::getViewAt(const CPoint& where, bool deep) const {
    if (CView* view = nPage::getViewAt(where, deep)) return view;
    return pFirstView ? pFirstView->pView : nullptr;
}

void nHighlightSheet::drawBackgroundRect(CDrawContext* context, const CRect& updateRect) {
    if (!context) return;
    const CRect savedClip = context->getClipRect();
    CRect clip = updateRect;
    // The update rectangle is moved by the context's offset to match the clip, then cut to it, so
    // drawing cannot spread past the clip already in force.
    clip.offset(context->getOffset().x, context->getOffset().y);
    clip.bound(savedClip);
    if (clip != savedClip) context->setClipRect(clip);

    const CRect whole(0, 0, size.width(), size.height());
    if (isLit() && highlight && highlight->isLoaded()) {
        // Multiplied in 64 bits and clamped before narrowing, so a huge column number cannot
        // overflow. Column 3 of a sheet 60 wide starts at x 180.
        const std::int64_t sourceX = std::int64_t{columnNumber} * size.width();
        const auto x =
            static_cast<CCoord>(std::clamp<std::int64_t>(sourceX, -0x40000000, 0x40000000));
        highlight->draw(context, whole, CPoint(x, 0));
    } else {
        captured->draw(context, whole, CPoint(0, 0));
    }
    if (clip != savedClip) context->setClipRect(savedClip);
}

void nHighlightSheet::setValue(float newValue) {
    if (newValue == value && !std::isnan(newValue)) return;
    value = newValue;
    setDirty(true);
}

bool nHighlightSheet::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nHighlightSheet") == 0 || nPage::isTypeOf(type));
}
