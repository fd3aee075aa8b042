#pragma once

#include "platform/kit/COnOffButton.h"

#include <cstdint>

class CDIB;

// An on/off switch drawn as a round LED over the pixels beneath it: two images rendered when it
// is attached, one for values below 0.5 and one for 0.5 and above. A plain LED is lit below 0.5
// (its band is active while the bypass switch is off); an inverted one is lit from 0.5. The
// colour is an RGB word (red in the low byte).
//
// Threads: the UI thread only.
class nLED : public COnOffButton {
public:
    nLED(const CRect& size, CControlListener* listener, std::int32_t tag, unsigned colour,
         std::int32_t inverted);
    ~nLED() override;
    nLED(const nLED&) = delete;
    nLED& operator=(const nLED&) = delete;

    void draw(CDrawContext* context) override;
    bool attached(CView* parent) override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return nullptr; }

    CDIB* getLowImage() const { return imageLow; }
    CDIB* getHighImage() const { return imageHigh; }
    unsigned getColour() const { return colour; }

private:
    CDIB* imageLow;  // values below 0.5
    CDIB* imageHigh; // values of 0.5 and above
    unsigned colour;
    std::int32_t inverted;
};
