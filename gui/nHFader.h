#pragma once

#include "platform/kit/CHorizontalSlider.h"

#include <cstdint>

class CDIB;

// A horizontal fader drawn in software, as nFader turned on its side: a 40-pixel handle for the
// pointer, a groove rendered into the captured background when attached, a plinth handle
// rendered at construction. Values are clamped to 0..1 (NaN to 0) for drawing, and handle
// columns outside the view are left out.
//
// Threads: the UI thread only.
class nHFader : public CHorizontalSlider {
public:
    static constexpr int kHandleColumns = 16;
    static constexpr int kMargin = 10;

    nHFader(const CRect& size, CControlListener* listener, std::int32_t tag,
            const CPoint& offset = CPoint(0, 0));
    ~nHFader() override;
    nHFader(const nHFader&) = delete;
    nHFader& operator=(const nHFader&) = delete;

    void draw(CDrawContext* context) override;
    bool attached(CView* parent) override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return nullptr; }

    // The handle's left column for a value (view coordinates), after clamping the value.
    int handleLeft(float forValue) const;
    CDIB* getWorkSurface() const { return work; }
    CDIB* getBackgroundSurface() const { return background; }

private:
    CDIB* background;
    CDIB* work;
    CDIB* handle;
};
