#pragma once

#include "platform/kit/COptionMenu.h"

#include <cstdint>

// The compare-slot copy menu ("A" .. "H"): a kit option menu that draws only its background
// bitmap, the first image row while closed and the second (one view height lower) while its
// popup is open. Choosing an entry copies the current settings into that slot (the editor's
// action on the menu's value).
//
// Threads: the UI thread only.
class CopyToMenu : public COptionMenu {
public:
    CopyToMenu(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
               CBitmap* background, CBitmap* pressedBackground, std::int32_t menuStyle = 0);

    void draw(CDrawContext* context) override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CopyToMenu(*this); }
};
