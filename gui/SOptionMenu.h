#pragma once

#include "platform/kit/COptionMenu.h"
#include "platform/kit/KitStyles.h"

#include <cstdint>

// An option menu drawn as a sprite: its background holds one row of the view's height per entry
// and, one view width to the right, a second column for the open menu. The row shown is the
// current entry's (the value is the entry index); the open column while the menu's popup has
// the frame's focus.
//
// Threads: the UI thread only.
class SOptionMenu : public COptionMenu {
public:
    SOptionMenu(const CRect& size, CControlListener* listener, std::int32_t tag,
                CBitmap* background, CBitmap* bgWhenClick, std::int32_t style = kCheckStyle);

    // Leaves the dirty flag as it is: the frame clears it when it collects the redraw.
    void draw(CDrawContext* context) override;

    // The sprite's source offset for the current state.
    CPoint spriteOffset() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new SOptionMenu(*this); }
};
