#include "gui/CHighlightControl.h"

#include "platform/kit/CDrawContext.h"

namespace {

// A closed 1-pixel outline through the corners (l, t) and (r, b), both included: lines leave out
// their end point, so the path returns to its start and every pixel is drawn once.
void outline(CDrawContext& context, CCoord l, CCoord t, CCoord r, CCoord b) {
    const CPoint corners[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    context.polyLine(corners, 5);
}

} // namespace

void CHighlightControl::setHighlight(std::int16_t on, CColor colour) {
    highlightOn = on;
    highlightColour = colour;
}

void CHighlightControl::setSecondHighlight(std::int16_t on, CColor colour) {
    secondHighlightOn = on;
    secondHighlightColour = colour;
}

void CHighlightControl::drawHighlight(CDrawContext* context, const CRect& viewSize) {
    if (context == nullptr) return;
    const CCoord l = viewSize.left, t = viewSize.top;
    const CCoord r = viewSize.right - 2, b = viewSize.bottom - 2;
    const CColor previous = context->getFrameColor();
    if (highlightOn != 0) {
        context->setFrameColor(highlightColour);
        outline(*context, l, t, r, b);
    }
    if (secondHighlightOn != 0) {
        context->setFrameColor(secondHighlightColour);
        outline(*context, l, t, r, b);
        outline(*context, l + 1, t + 1, r - 1, b - 1);
    }
    context->setFrameColor(previous);
}
