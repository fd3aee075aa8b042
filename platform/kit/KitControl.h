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
};
