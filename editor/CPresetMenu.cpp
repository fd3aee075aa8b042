/*
 * Wraps a kit option menu around an embedded text field that shows the current entry and doubles
 * as a rename box. Drawing pulls the current title into the field, and a press goes either to the
 * field (rename) or to the base menu (open the list). The field is not in the container, so
 * attaching, removing, drawing and the dirty state are passed on by hand here.
 */
#include "editor/CPresetMenu.h"

#include "editor/CEQText.h"
#include "gui/CDIB.h"
#include "platform/kit/CBitmap.h"
#include "platform/kit/KitStyles.h"
#include "plugin/ParamIds.h"

#include <cctype>
#include <cstring>

namespace {

// The name field draws the menu's box inside a one-pixel border.
const CPoint kNameInset(1, 1);

} // namespace

CPresetMenu::CPresetMenu(const CRect& rect, CControlListener* controlListener,
                         std::int32_t controlTag, CDIB* glyphs, std::int32_t /*nameTag*/,
                         CBitmap* background)
    : COptionMenu(rect, controlListener, controlTag, background, nullptr, kCheckStyle) {
    // The null editor makes this a plain display, so its text changes through the setText calls
    // below.
    nameField = new CEQText(rect, controlListener, kGUIPresetName, glyphs, nullptr, 0, 0,
                            CEQText::kStylePlain);
}

CPresetMenu::CPresetMenu(const CPresetMenu& other) : COptionMenu(other), CHighlightControl(other) {
    if (other.nameField) nameField = dynamic_cast<CEQText*>(other.nameField->newCopy());
}

CPresetMenu::~CPresetMenu() {
    if (nameField) nameField->forget();
}

// Returns a pointer into the title itself, so it lives no longer than that string. "001 - Init"
// gives "Init"; "12 Strings" comes back whole because no " - " follows the digits.
const char* CPresetMenu::bareName(const char* title) {
    if (!title) return "";
    const char* p = title;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (p != title && std::strncmp(p, " - ", 3) == 0) return p + 3;
    return title;
}

void CPresetMenu::draw(CDrawContext* context) {
    if (context && pBackground) pBackground->draw(context, size, CPoint(0, 0));
    if (nameField) {
        // The typed text stays the box's own until the entry closes.
        const char* title = getEntry(getCurrent());
        // Comparing first avoids setting the same text again on each draw.
        if (title && !nameField->isEntryOpen() && std::strcmp(title, nameField->getText()) != 0)
            nameField->setText(title);
        nameField->draw(context);
        // Left dirty, the field would keep the menu's isDirty true and cause endless redraws.
        nameField->setDirty(false);
    }
    drawHighlight(context, size);
    setDirty(false);
}

CMouseEventResult CPresetMenu::onMouseDown(CPoint& where, const CButtonState& buttons) {
    const bool rename = (buttons & kRButton) || ((buttons & kLButton) && (buttons & kApple));
    if (rename && nameField) {
        // The box edits the program's own name, not the menu's numbered title.
        nameField->setText(bareName(getEntry(getCurrent())));
        // The press is passed on as a double-click because that is what opens the field's text
        // box.
        return nameField->onMouseDown(where, kDoubleClick);
    }
    return COptionMenu::onMouseDown(where, buttons);
}

bool CPresetMenu::attached(CView* parent) {
    COptionMenu::attached(parent);
    if (nameField) {
        nameField->attached(parent);
        if (const auto* box = dynamic_cast<const CDIB*>(pBackground))
            nameField->setBackgroundFrom(box, kNameInset);
    }
    return true;
}

bool CPresetMenu::removed(CView* parent) {
    if (nameField && nameField->isAttached()) nameField->removed(parent);
    return COptionMenu::removed(parent);
}

bool CPresetMenu::isDirty() const {
    if (nameField && nameField->isAttached() && nameField->isDirty()) return true;
    return COptionMenu::isDirty();
}

bool CPresetMenu::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CPresetMenu") == 0 || COptionMenu::isTypeOf(type));
}
