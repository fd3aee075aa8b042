#pragma once

#include "gui/CHighlightControl.h"
#include "platform/kit/CTextEdit.h"

#include <cstdint>

class BitmapFont;
class CDIB;
class VGEditor;

// The fallback editor's value text: the parameter's display text from the editor, drawn in white
// with the bitmap font, centred and shortened from the right to fit. A left press opens the
// kit's text box over it inside one edit gesture of the parameter. Return hands the typed text
// to the editor's textToParameter (the product's conversion where it has one) and then tells
// the listener; Escape, or the focus going elsewhere, puts the display text back and changes
// nothing. However the entry ends, the gesture it opened is closed exactly once, after the new
// value went to the effect, so a host sees the change inside it and a gesture that changed
// nothing leaves no undo step behind.
//
// The listener is kept here, not in the kit's slot, so that the kit's own report of a Return
// does not reach it before the value does.
//
// Threads: the UI thread only.
class CText : public CTextEdit, public CHighlightControl {
public:
    static constexpr int kTextSize = 256;

    // The glyph strip is the bitmap font's (not owned; the text holds a reference on it while it
    // lives). The editor may be null: the text then stays empty and typed text goes nowhere.
    CText(const CRect& rect, CControlListener* listener, std::int32_t tag, CDIB* glyphBitmap,
          VGEditor* editor);
    ~CText() override;
    CText(const CText&) = delete;
    CText& operator=(const CText&) = delete;

    // Stores the value and shows the editor's display text for it.
    void setValue(float value) override;
    void draw(CDrawContext* context) override;
    // A left press outside an entry opens one (result 3); any other press is not handled (2).
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    void looseFocus() override;

    bool isTypeOf(const char* type) const override;
    // A text with the same rectangle, tag, editor, listener, value, highlights and text, shown
    // (not in entry), with a font and surfaces of its own.
    CView* newCopy() const override;

    CControlListener* getValueListener() const { return listener; }
    const CDIB* getWorkSurface() const { return workSurface; }

protected:
    // The editor's display text of the current value into the kit's text.
    void refreshText();

    VGEditor* editor;
    BitmapFont* font;
    // Shadows the kit's slot on purpose: that one stays empty (see the class comment).
    CControlListener* listener;
    CRect rect;
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
    CDIB* workSurface;
    CDIB* cleanSurface;
};
