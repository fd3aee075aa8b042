#include "platform/kit/CTextEdit.h"

#include "platform/kit/CFrame.h"
#include "platform/kit/KitFont.h"
#include "platform/kit/KitKeyCodes.h"
#include "platform/vst2/AEffect.h"

#include <cstring>

namespace {
constexpr CColor kBoxFill = MakeCColor(255, 255, 255, 255);
constexpr CColor kBoxFrame = MakeCColor(52, 101, 164, 255);
constexpr CColor kBoxText = MakeCColor(0, 0, 0, 255);
// Space between the box's frame and its text.
constexpr CCoord kBoxPaddingPx = 3;

bool isPrintable(std::int32_t c) {
    return c >= 0x20 && c < 0x7F;
}
} // namespace

CTextEdit::CTextEdit(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                     const char* initialText, CBitmap* background, std::int32_t editStyle)
    : CParamDisplay(rect, controlListener, controlTag, background, editStyle) {
    setText(initialText);
    setWantsFocus(true);
    setDirty(false);
}

CView* CTextEdit::newCopy() const {
    auto* copy = new CTextEdit(*this);
    // A copy starts shown, whatever state the original's box is in.
    copy->entryOpen = false;
    copy->entry.clear();
    copy->caret = 0;
    return copy;
}

void CTextEdit::setText(const char* newText) {
    text = newText ? newText : "";
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    setDirty(true);
}

void CTextEdit::getText(char* out) const {
    if (!out) return;
    std::memcpy(out, text.c_str(), text.size() + 1);
}

void CTextEdit::draw(CDrawContext* context) {
    if (entryOpen)
        drawEntry(context);
    else
        drawText(context, text.c_str());
    setDirty(false);
}

void CTextEdit::drawEntry(CDrawContext* context) {
    if (!context) return;
    const CColor savedFill = context->getFillColor();
    const CColor savedFrame = context->getFrameColor();
    const CColor savedFont = context->getFontColor();
    context->setFillColor(kBoxFill);
    context->fillRect(size);
    context->setFrameColor(kBoxFrame);
    context->drawRect(size, kDrawStroked);

    CRect inner = size;
    inner.inset(kBoxPaddingPx, 1);
    context->setFont(fontID);
    const CCoord caretPx = context->getStringWidth(entry.substr(0, caret).c_str());
    // The text scrolls so that the caret stays inside the box.
    const CCoord room = inner.width() - 1;
    if (caretPx - scrollPx > room) scrollPx = caretPx - room;
    if (caretPx < scrollPx) scrollPx = caretPx;
    if (scrollPx < 0) scrollPx = 0;

    const CRect savedClip = context->getClipRect();
    CRect clip = inner;
    clip.offset(context->getOffset().x, context->getOffset().y);
    clip.bound(savedClip);
    context->setClipRect(clip);
    const CCoord textWidth = context->getStringWidth(entry.c_str());
    const CRect textRect(inner.left - scrollPx, inner.top, inner.left - scrollPx + textWidth + 1,
                         inner.bottom);
    context->setFontColor(kBoxText);
    context->drawString(entry.c_str(), textRect, false, kLeftText);
    const CCoord x = inner.left + caretPx - scrollPx;
    context->setFrameColor(kBoxText);
    context->moveTo(CPoint(x, size.top + 3));
    context->lineTo(CPoint(x, size.bottom - 3));
    context->setClipRect(savedClip);

    context->setFillColor(savedFill);
    context->setFrameColor(savedFrame);
    context->setFontColor(savedFont);
}

std::size_t CTextEdit::caretForX(CCoord x) const {
    const KitFont& font = KitFont::get();
    CCoord pen = size.left + kBoxPaddingPx - scrollPx;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const CCoord advance = font.glyph(static_cast<unsigned char>(entry[i])).advance;
        if (x < pen + advance / 2) return i;
        pen += advance;
    }
    return entry.size();
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (entryOpen) {
        caret = caretForX(where.x);
        setDirty(true);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    beginEdit();
    takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus() {
    if (entryOpen) return;
    entryOpen = true;
    cancelled = false;
    bWasReturnPressed = false;
    entry = text;
    caret = entry.size();
    scrollPx = 0;
    setDirty(true);
    if (parentFrame && attachedFlag) parentFrame->setFocusView(this);
}

void CTextEdit::looseFocus() {
    if (!entryOpen) return;
    if (parentFrame && parentFrame->getFocusView() == this) {
        parentFrame->setFocusView(nullptr);
        return;
    }
    // The listener may take the field out of the tree while it hears the commit.
    KeepReference keep(this);
    entryOpen = false;
    if (!cancelled) text = entry;
    entry.clear();
    caret = 0;
    setDirty(true);
    if (bWasReturnPressed && listener) listener->valueChanged(this);
    closeOpenEdits();
}

void CTextEdit::finishEntry(bool withReturn, bool cancel) {
    bWasReturnPressed = withReturn;
    cancelled = cancel && !withReturn;
    looseFocus();
}

std::int32_t CTextEdit::onKeyDown(VstKeyCode& keyCode) {
    if (!entryOpen) return -1;
    switch (keyCode.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
        finishEntry(true, false);
        return 1;
    case VKEY_ESCAPE:
        finishEntry(false, true);
        return 1;
    case VKEY_BACK:
        if (caret > 0) entry.erase(--caret, 1);
        break;
    case VKEY_DELETE:
        if (caret < entry.size()) entry.erase(caret, 1);
        break;
    case VKEY_LEFT:
        if (caret > 0) --caret;
        break;
    case VKEY_RIGHT:
        if (caret < entry.size()) ++caret;
        break;
    case VKEY_HOME:
        caret = 0;
        break;
    case VKEY_END:
        caret = entry.size();
        break;
    case 0:
    case VKEY_SPACE: {
        const std::int32_t c =
            keyCode.virt == VKEY_SPACE && keyCode.character == 0 ? ' ' : keyCode.character;
        // Shortcuts with Control or Command are not typing.
        if (!isPrintable(c) || (keyCode.modifier & (MODIFIER_CONTROL | MODIFIER_COMMAND)))
            return -1;
        if (entry.size() < kMaxTextLength) entry.insert(caret++, 1, static_cast<char>(c));
        break;
    }
    default:
        return -1;
    }
    setDirty(true);
    return 1;
}

bool CTextEdit::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CTextEdit") == 0 || CParamDisplay::isTypeOf(type));
}
