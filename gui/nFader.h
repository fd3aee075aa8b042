#pragma once

#include "platform/kit/CVerticalSlider.h"

#include <cstdint>

class CDIB;

// A vertical fader drawn in software: the kit slider's mouse handling (a 40-pixel handle for the
// pointer), a groove rendered into the captured background when it is attached, and a plinth
// handle rendered at construction and placed for the value on every draw. What it draws is
// clamped: a value outside 0..1 (or NaN) draws at the nearer end (NaN at 0), and handle rows
// outside the view are left out.
//
// Threads: the UI thread only.
class nFader : public CVerticalSlider {
public:
    // Rows the handle takes, and the margin above and below the travel.
    static constexpr int kHandleRows = 16;
    static constexpr int kMargin = 10;

    nFader(const CRect& size, CControlListener* listener, std::int32_t tag,
           const CPoint& offset = CPoint(0, 0));
    ~nFader() override;
    nFader(const nFader&) = delete;
    nFader& operator=(const nFader&) = delete;

    void draw(CDrawContext* context) override;
    bool attached(CView* parent) override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return nullptr; }

    // The handle's top row for a value (view coordinates), after clamping the value.
    int handleTop(float forValue) const;
    CDIB* getWorkSurface() const { return work; }
    CDIB* getBackgroundSurface() const { return background; }

private:
    CDIB* background;
    CDIB* work;
    CDIB* handle;
};
