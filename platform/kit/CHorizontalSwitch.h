#pragma once

#include "platform/kit/KitSwitch.h"

// A horizontal switch as a layout builds it (see KitSwitch: drawn by its value only, no mouse
// input).
//
// Threads: the UI thread only.
class CHorizontalSwitch : public KitSwitch {
public:
    using KitSwitch::KitSwitch;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CHorizontalSwitch(*this); }
};
