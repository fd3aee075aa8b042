#pragma once

#include "platform/kit/KitControl.h"
#include "platform/kit/KitStyles.h"

#include <cstdint>

// A LED meter as a layout builds it: the "off" bitmap over the whole view, and over it the part
// of the "on" bitmap that the value lights, in whole LEDs (`nbLed` of them), from the bottom
// (kVertical, the default) or from the left (kHorizontal). It is drawn by its value only, with
// no falling decay, and takes no mouse input.
//
// Threads: the UI thread only.
class CVuMeter : public KitControl {
public:
    CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, std::int32_t nbLed,
             std::int32_t style = kVertical);
    CVuMeter(const CVuMeter& other);
    ~CVuMeter() override;
    CVuMeter& operator=(const CVuMeter&) = delete;

    void draw(CDrawContext* context) override;

    CBitmap* getOnBitmap() const { return onBitmap; }
    CBitmap* getOffBitmap() const { return offBitmap; }
    std::int32_t getNbLed() const { return nbLed; }
    std::int32_t getStyle() const { return style; }
    // How many LEDs the current value lights.
    std::int32_t litLeds() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CVuMeter(*this); }

protected:
    CBitmap* onBitmap;
    CBitmap* offBitmap;
    std::int32_t nbLed;
    std::int32_t style;
};
