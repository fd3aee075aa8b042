#pragma once

#include "platform/kit/CControl.h"

#include <cstdint>

// The base of the kit's own controls: a CControl whose edit brackets close exactly once. An
// endEdit without an open bracket is dropped (a subclass that ends a drag itself and the kit
// that ends it too make one end), and a control taken out of the tree mid-gesture closes what
// it still holds open while it can still reach the editor: its press is cancelled and its focus
// taken first, then any bracket left open is ended.
//
// Threads: the UI thread only.
class KitControl : public CControl {
public:
    KitControl(const CRect& size, CControlListener* listener = nullptr, std::int32_t tag = 0,
               CBitmap* background = nullptr);
    KitControl(const KitControl& other) = default;

    void endEdit() override;
    bool removed(CView* parent) override;

    // How many edit brackets are open.
    std::int32_t openEdits() const { return editing; }

protected:
    void closeOpenEdits();
    // Tells the listener when the value moved since it was last drawn or reported, and marks it
    // for the next idle (so the same value is not reported twice).
    void notifyIfChanged();
    // The kit's wheel rule: distance x wheel step (a tenth of it with Shift), limited, and when
    // that changes the value, a report inside an edit gesture of its own. False while mouse
    // input is off or for a distance that is not a number.
    bool applyWheel(float distance, CButtonState buttons);
};
