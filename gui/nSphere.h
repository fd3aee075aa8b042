#pragma once

#include "platform/kit/CKnob.h"

#include <cstdint>

class CDIB;

// A ball knob drawn in software: the kit knob's mouse handling, with its picture rendered anew on
// every draw over the pixels found beneath it (the nearest ancestor's surface, found when it is
// attached) with a pointer for the value. No bitmaps; a fine wheel step.
//
// Threads: the UI thread only.
class nSphere : public CKnob {
public:
    // The wheel step: 500 notches for the whole range.
    static constexpr float kWheelIncrement = 0.002f;

    nSphere(const CRect& size, CControlListener* listener, std::int32_t tag,
            const CPoint& offset = CPoint(0, 0));
    ~nSphere() override;
    nSphere(const nSphere&) = delete;
    nSphere& operator=(const nSphere&) = delete;

    void draw(CDrawContext* context) override;
    bool attached(CView* parent) override;
    // Forgets the ancestor's surface: drawn outside the tree, the ball sits on black.
    bool removed(CView* parent) override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return nullptr; }

    CDIB* getImage() const { return image; }

private:
    void render();

    CDIB* image;
    CDIB* background = nullptr; // an ancestor's, not owned
    int backgroundX = 0;
    int backgroundY = 0;
};
