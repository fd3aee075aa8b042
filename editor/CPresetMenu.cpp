#include "editor/CPresetMenu.h"

#include "platform/kit/KitStyles.h"

#include <cctype>
#include <cstring>

CPresetMenu::CPresetMenu(const CRect& rect, CControlListener* controlListener,
                         std::int32_t controlTag, CBitmap* glyphs, std::int32_t nameTag,
                         CBitmap* background)
    : COptionMenu(rect, controlListener, controlTag, background, nullptr, kCheckStyle) {
    (void)glyphs;
    (void)nameTag;
}

CPresetMenu::~CPresetMenu() = default;

const char* CPresetMenu::bareName(const char* title) {
    if (!title) return "";
    const char* p = title;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (p != title && std::strncmp(p, " - ", 3) == 0) return p + 3;
    return title;
}

void CPresetMenu::draw(CDrawContext* context) {
    COptionMenu::draw(context);
}

CMouseEventResult CPresetMenu::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return COptionMenu::onMouseDown(where, buttons);
}

bool CPresetMenu::attached(CView* parent) {
    return COptionMenu::attached(parent);
}

bool CPresetMenu::removed(CView* parent) {
    return COptionMenu::removed(parent);
}

bool CPresetMenu::isDirty() const {
    return COptionMenu::isDirty();
}

bool CPresetMenu::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CPresetMenu") == 0 || COptionMenu::isTypeOf(type));
}
