#pragma once

#include "gui/CHighlightControl.h"
#include "platform/kit/CKnob.h"

#include <cstdint>

class CDIB;

// The fallback editor's dial: the kit knob's mouse handling (the editor sets linear mode), drawn
// in software as a grey arc of 270 degrees from the lower left over the top to the lower right,
// an opaque white pointer from the centre (value 0 lower left, 0.5 straight up, 1 lower right)
// and two dim grey lines beside it. Every frame starts from a cleared surface.
//
// Threads: the UI thread only.
class CLineDial : public CKnob, public CHighlightControl {
public:
    CLineDial(const CRect& rect, CControlListener* listener, std::int32_t tag);
    ~CLineDial() override;
    CLineDial(const CLineDial&) = delete;
    CLineDial& operator=(const CLineDial&) = delete;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* type) const override;
    // A dial with the same rectangle, tag, listener, value, default and highlights, and surfaces
    // of its own.
    CView* newCopy() const override;

    // The surface the last frame was composed in (width x height of the construction rectangle).
    const CDIB* getWorkSurface() const { return workSurface; }

protected:
    CRect rect;
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
    CDIB* workSurface;
    CDIB* cleanSurface;
};
