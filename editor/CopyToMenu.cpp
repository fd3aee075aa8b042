#include "editor/CopyToMenu.h"

#include "platform/kit/CBitmap.h"

#include <cstring>

CopyToMenu::CopyToMenu(const CRect& rect, CControlListener* controlListener,
                       std::int32_t controlTag, CBitmap* background, CBitmap* pressedBackground,
                       std::int32_t menuStyle)
    : COptionMenu(rect, controlListener, controlTag, background, pressedBackground, menuStyle) {}

// The popup's own state rather than the frame's focus: a press on the open list takes the
// focus for a moment before the list decides, and the menu must not flicker back meanwhile.
void CopyToMenu::draw(CDrawContext* context) {
    if (context && pBackground)
        pBackground->draw(context, size, CPoint(0, isPopupOpen() ? size.height() : 0));
    setDirty(false);
}

bool CopyToMenu::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CopyToMenu") == 0 || COptionMenu::isTypeOf(type));
}
