#pragma once

#include "gui/CHighlightControl.h"
#include "platform/kit/COptionMenu.h"

#include <cstdint>

class CDIB;
class CEQText;

// The preset menu: a kit option menu ("001 - name" .. per program, the current one ticked in
// its list) that shows the current entry through an embedded value field in the bitmap font,
// centred in white over the menu's box. A left press opens the list (the choice switches the
// program); a right press opens a text box over the menu with the current program's name, and
// Return renames the program (the field reports under kGUIPresetName, 515). The box starts from
// the bare program name, so the menu's "001 - " numbering never becomes part of a name.
//
// The field is owned by the menu, attached with it but not added to the container: the menu
// draws it, passes it its presses and takes it out of the tree with itself.
//
// Threads: the UI thread only.
class CPresetMenu : public COptionMenu, public CHighlightControl {
public:
    // The name tag is not used: the field's tag is always kGUIPresetName.
    CPresetMenu(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                CDIB* glyphs, std::int32_t nameTag, CBitmap* background);
    // A copy with a name field of its own (a copy of the other's).
    CPresetMenu(const CPresetMenu& other);
    ~CPresetMenu() override;
    CPresetMenu& operator=(const CPresetMenu&) = delete;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    bool attached(CView* parent) override;
    // The name field leaves the tree first: an open text box closes and gives up the focus.
    bool removed(CView* parent) override;
    // Also dirty while the name field waits to be drawn (it is no view of the container).
    bool isDirty() const override;

    // The embedded name field (null when none could be made).
    CEQText* getNameField() const { return nameField; }
    // The program name inside a menu title: what follows a leading "<digits> - ", else the
    // whole title.
    static const char* bareName(const char* title);

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CPresetMenu(*this); }

protected:
    CEQText* nameField = nullptr;
};
