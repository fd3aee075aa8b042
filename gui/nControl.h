#pragma once

#include "platform/kit/CControl.h"

#include <cstdint>

class CDIB;

// The base of the controls that render themselves completely in software (the response graph,
// the preferences window, the fallback editor's name label): a kit control with two pixel
// surfaces of its own size, one for the pixels beneath it (filled by captureBackground in the
// subclass's attached) and one that the subclass composes each frame into. Subclasses supply
// draw and newCopy.
//
// Threads: the UI thread only.
class nControl : public CControl {
public:
    nControl(const CRect& viewSize, CControlListener* controlListener, std::int32_t controlTag);
    // The kit's copy of the control, with surfaces of its own holding the same pixels.
    nControl(const nControl& other);
    nControl& operator=(const nControl&) = delete;
    ~nControl() override;

    void draw(CDrawContext* context) override = 0;
    CView* newCopy() const override = 0;

    CDIB* getWorkSurface() const { return workSurface; }
    CDIB* getBackgroundSurface() const { return backgroundSurface; }

protected:
    CRect rectangle;                   // the construction rectangle
    std::int32_t width = 0;            // rectangle.right − rectangle.left
    std::int32_t height = 0;           // rectangle.bottom − rectangle.top
    std::int32_t backgroundStride = 0; // bytes per row of the background surface
    CDIB* workSurface = nullptr;       // owned
    CDIB* backgroundSurface = nullptr; // owned
};
