#pragma once

#include "platform/kit/CParamDisplay.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct VstKeyCode;

// An editable text field. Shown, it draws its text as CParamDisplay does. A left press opens
// an edit gesture and the text box: drawn over the field in the kit font (black on white, a
// caret), the frame's focus view while open. The box takes printable keys, Backspace, Delete,
// Left, Right, Home and End, and holds at most kMaxTextLength characters. Return (or Enter)
// commits: the typed text becomes the field's text, and the listener hears of it. Escape
// cancels: the text stays as it was. Losing the focus otherwise (a press elsewhere, the field
// leaving the tree) keeps the typed text without telling the listener. Whichever way the box
// closes, the edit gestures still open are ended, once; wasReturnPressed says whether the last
// entry ended with Return.
//
// Subclasses that show the text their own way draw the box through this class's draw while
// isEntryOpen, and may open the box themselves with beginEdit and takeFocus.
//
// Threads: the UI thread only.
class CTextEdit : public CParamDisplay {
public:
    static constexpr std::size_t kMaxTextLength = 255;

    CTextEdit(const CRect& size, CControlListener* listener, std::int32_t tag,
              const char* text = nullptr, CBitmap* background = nullptr, std::int32_t style = 0);

    // The text, cut to kMaxTextLength characters; null clears it.
    virtual void setText(const char* text);
    // Copies the text and its terminating zero into `out` (kMaxTextLength + 1 bytes).
    virtual void getText(char* out) const;
    const char* getText() const { return text.c_str(); }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    std::int32_t onKeyDown(VstKeyCode& keyCode) override;
    // Opens the box (with the frame's focus).
    void takeFocus() override;
    // Closes the box as the class describes; while the field is still the frame's focus view
    // this only hands the focus back, and the frame then calls it again.
    void looseFocus() override;

    bool isEntryOpen() const { return entryOpen; }
    bool wasReturnPressed() const { return bWasReturnPressed; }
    // The text being typed and the caret (characters before it), while the box is open.
    const std::string& getEntryText() const { return entry; }
    std::size_t getCaret() const { return caret; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

protected:
    // Ends the entry: Return commits, otherwise `cancel` says whether the typing is dropped.
    void finishEntry(bool withReturn, bool cancel);
    virtual void drawEntry(CDrawContext* context);

    std::string text;
    bool bWasReturnPressed = false;

private:
    std::size_t caretForX(CCoord x) const;

    std::string entry;
    std::size_t caret = 0;
    CCoord scrollPx = 0;
    bool entryOpen = false;
    bool cancelled = false;
};
