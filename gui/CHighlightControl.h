#pragma once

#include "platform/kit/CColor.h"
#include "platform/kit/CRect.h"

#include <cstdint>

class CDrawContext;

// Mixin for controls that the editor can light by parameter tag: one coloured outline around
// the control, or a double one. A control that inherits it calls drawHighlight with its view
// rectangle as the last step of its draw; the editor sets the highlights and marks it dirty.
// Both highlights are off after construction.
//
// Threads: the UI thread only.
class CHighlightControl {
public:
    CHighlightControl() = default;
    CHighlightControl(const CHighlightControl&) = default;
    CHighlightControl& operator=(const CHighlightControl&) = default;
    virtual ~CHighlightControl() = default;

    virtual void setHighlight(std::int16_t on, CColor colour);
    virtual void setSecondHighlight(std::int16_t on, CColor colour);
    // Outlines over columns left .. right − 2 and rows top .. bottom − 2 of viewSize (in the
    // context's coordinates); the second highlight adds the outline one pixel inside, drawn
    // over the first.
    virtual void drawHighlight(CDrawContext* context, const CRect& viewSize);

    bool isHighlighted() const { return highlightOn != 0; }
    bool isSecondHighlighted() const { return secondHighlightOn != 0; }
    const CColor& getHighlightColour() const { return highlightColour; }
    const CColor& getSecondHighlightColour() const { return secondHighlightColour; }

protected:
    std::int16_t highlightOn = 0;
    CColor highlightColour;
    std::int16_t secondHighlightOn = 0;
    CColor secondHighlightColour;
};
