/*
 * Shows a parameter as bitmap-font text and lets the user drag, wheel, reset or type it. The text
 * comes from the editor: setValue calls refreshText, which asks for the display by tag, and draw
 * composes it on a private surface over the background captured at attach. A drag opens an edit on
 * the press, reports from onMouseMoved and closes it on release. Typing opens its edit at the
 * double-click, and looseFocus commits or drops the entry before closing it. Hover reports borrow
 * tag and value for one call, so both are restored at once.
 */
#include "editor/CEQText.h"

#include "editor/ValueWheel.h"
#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/CaptureBackground.h"
#include "gui/FittedText.h"
#include "gui/SurfaceBlit.h"
#include "gui/VGEditor.h"
#include "gui/nHighlightSheet.h"
#include "platform/kit/CFrame.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
// Text colours as RGB words (red in the low byte).
constexpr unsigned rgbWord(unsigned red, unsigned green, unsigned blue) {
    // For example, (87, 133, 166) becomes 0xA68557.
    return red | (green << 8) | (blue << 16);
}
constexpr unsigned kWhite = rgbWord(255, 255, 255);
constexpr unsigned kUnitLit = rgbWord(87, 133, 166);
constexpr unsigned kNumberUnlit = rgbWord(136, 136, 136);
constexpr unsigned kUnitUnlit = rgbWord(64, 99, 123);
constexpr unsigned kBoxOutline = rgbWord(92, 136, 161);

// The length of the number part: the leading digits, '.' and '-'.
std::size_t numberLength(const char* text) {
    // The test for the terminator is needed, because strchr also finds '\0' in its string and the
    // scan would run past the end. "-3.5 dB" gives 4, so the space belongs to the unit.
    std::size_t n = 0;
    while (text[n] != '\0' && (std::strchr("0123456789.-", text[n]) != nullptr)) ++n;
    return n;
}
} // namespace

// The kit base gets a null listener and the field keeps the real one itself, so values are
// reported by the valueChanged calls made in this class. The three surfaces take their size from
// rect here and keep it, even when an inset later shrinks the view.
CEQText::CEQText(const CRect& rect, CControlListener* valueListener, std::int32_t controlTag,
                 CDIB* glyphBitmap, VGEditor* editor, std::int32_t reportTag,
                 std::int32_t fieldBand, std::int32_t fieldStyle)
    : CTextEdit(rect, nullptr, controlTag, "", nullptr, 0), ownerEditor(editor),
      textFont(new BitmapFont(glyphBitmap)), listener(valueListener),
      width(static_cast<std::int32_t>(rect.width())),
      height(static_cast<std::int32_t>(rect.height())), drawSurface(new CDIB(width, height)),
      backgroundSurface(new CDIB(width, height)), litBackground(new CDIB(width, height)),
      textStyle(fieldStyle), ownTag(controlTag), hoverTag(reportTag), band(fieldBand) {
    if (glyphBitmap) glyphBitmap->remember();
    // These styles give a space no width, so a unit follows its number without a gap.
    if (textStyle == kStyleNumberUnit || textStyle == kStyleBoxed) textFont->setSpaceAdvance(0);
    stride = drawSurface->stride;
    setFont(kNormalFontSmall);
    setHoriAlign(kCenterText);
    setFontColor(MakeCColor(0, 0, 0, 255));
    setBackColor(MakeCColor(255, 255, 255, 255));
    refreshText(false);
    setDirty(true);
}

CEQText::~CEQText() {
    // Fetched before the font is deleted, as the strip is reached through the font; the reference
    // taken in the constructor is released last.
    CDIB* strip = textFont->getStrip();
    delete textFont;
    if (strip) strip->forget();
    drawSurface->forget();
    backgroundSurface->forget();
    litBackground->forget();
}

void CEQText::refreshText(bool inAlternative) {
    if (!ownerEditor) return;
    char display[kTextSize] = {};
    ownerEditor->getParameterDisplay(tag, display, inAlternative);
    // Keeps the text terminated even if the editor fills the whole buffer.
    display[kTextSize - 1] = '\0';
    setText(display);
}

void CEQText::setValue(float newValue) {
    CTextEdit::setValue(newValue);
    // newValue is not passed on: the text shows what the editor holds for this tag at this moment.
    refreshText(alternative);
}

void CEQText::setHideFlags(std::int32_t flags) {
    hideFlags = flags;
    setDirty(true);
}

void CEQText::reportHover(bool entering) {
    if (hoverTag == 0 || !listener) return;
    // Writes value directly, since setValue would fetch the display text for the borrowed tag. A
    // hoverTag of 0 switches the reports off.
    const float kept = value;
    tag = hoverTag;
    value = entering ? static_cast<float>(band) : -1.0f;
    listener->valueChanged(this);
    tag = ownTag;
    value = kept;
}

void CEQText::setHiddenNow(bool hide) {
    const std::int32_t flags = hide ? (hideFlags | kHiddenNow) : (hideFlags & ~kHiddenNow);
    // Without a change there is no redraw, so repeated enter events cost nothing.
    if (flags == hideFlags) return;
    hideFlags = flags;
    // Shown or hidden by the pointer alone, the field must still be drawn or taken away.
    setDirty(true);
}

CMouseEventResult CEQText::onMouseEntered(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    if (hideFlags & kShownWhileHovered) setHiddenNow(false);
    reportHover(true);
    return kMouseEventHandled;
}

CMouseEventResult CEQText::onMouseExited(CPoint& /*where*/, const CButtonState& buttons) {
    // A drag that runs out of the field keeps it visible while a button is down; the hover report
    // ends either way.
    if ((hideFlags & kShownWhileHovered) && !(buttons & (kLButton | kMButton | kRButton)))
        setHiddenNow(true);
    reportHover(false);
    return kMouseEventHandled;
}

CMouseEventResult CEQText::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (isHidden()) return kMouseEventNotHandled;
    if (buttons & kApple) return kMouseEventNotImplemented;
    // A press inside an open box places its caret; a drag must not move the value under it.
    if (isEntryOpen()) return CTextEdit::onMouseDown(where, buttons);
    const bool left = (buttons & kLButton) != 0;
    // Must come before the next test, which would take the same press as a Control reset.
    if (left && (buttons & kShift) && (buttons & kControl)) {
        alternative = !alternative;
        // Sets the same value again to fetch the text in the newly chosen display.
        setValue(value);
        setDirty(true);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    if (left && (buttons & (kAlt | kControl))) {
        resetToDefault();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    if ((buttons & kDoubleClick) && !(parentFrame && parentFrame->getFocusView() == this)) {
        // This edit stays open while the user types; looseFocus closes it.
        beginEdit();
        // Typing starts from the number, whichever display is on.
        refreshText(false);
        takeFocus();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    if (!left && !(buttons & kRButton)) return kMouseEventNotHandled;
    dragY = static_cast<std::int32_t>(where.y);
    dragging = true;
    beginEdit();
    showMouse(false, true);
    onMouseEntered(where, buttons);
    // Fine presses wait for the first real move. A plain left press runs one move at once, with
    // distance 0 because dragY was just set from the same point.
    if ((buttons & kRButton) || (buttons & kShift)) return kMouseEventHandled;
    return onMouseMoved(where, buttons);
}

CMouseEventResult CEQText::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!dragging || !(buttons & (kLButton | kRButton))) return kMouseEventHandled;
    const auto y = static_cast<std::int32_t>(where.y);
    // Widened to 64 bits so that the subtraction cannot overflow.
    const float d = static_cast<float>(static_cast<std::int64_t>(y) - dragY);
    // Advances on every move, even when the value is held at a limit, so turning back takes effect
    // at once and pressing Shift in mid-drag causes no jump.
    dragY = y;
    const bool fine = (buttons & kRButton) || (buttons & kShift);
    // Ten pixels up give d = -10 and raise the value by 10 / kDragRangePx, or by a tenth of that
    // when fine.
    value -= d / kDragRangePx * (fine ? 0.1f : 1.0f);
    bounceValue();
    if (isDirty() && listener) listener->valueChanged(this);
    return kMouseEventHandled;
}

CMouseEventResult CEQText::onMouseUp(CPoint& where, const CButtonState& buttons) {
    dragging = false;
    onMouseExited(where, buttons);
    endEdit();
    showMouse(true, true);
    return kMouseEventHandled;
}

bool CEQText::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    // A hidden field refuses the wheel, so it cannot change a value the user does not see.
    if (!getMouseEnabled() || isHidden() || !std::isfinite(distance)) return false;
    if (!wheelReaches(size, where)) return false;
    value = wheelStep(value, distance, wheelInc, buttons);
    bounceValue();
    if (isDirty() && listener) {
        beginEdit();
        listener->valueChanged(this);
        endEdit();
    }
    return true;
}

bool CEQText::resetToDefault() {
    // Opens and closes its own edit, because the presses that lead here ask for no up event.
    beginEdit();
    value = getDefaultValue();
    bounceValue();
    if (isDirty() && listener) listener->valueChanged(this);
    endEdit();
    return true;
}

void CEQText::looseFocus() {
    showMouse(true, true);
    // Nothing to end without an entry: a stale "ended with Return" must not commit twice.
    if (!isEntryOpen()) return;
    // Clearing the frame's focus view brings this method in again, and that second pass does the
    // work below.
    if (parentFrame && parentFrame->getFocusView() == this) {
        parentFrame->setFocusView(nullptr);
        return;
    }
    // The listener may take the field out of the tree while it hears the commit.
    KeepReference keep(this);
    // Saved before the kit closes the box, which may replace the text with what was typed.
    const std::string shownBefore = text;
    // The kit closes the box without ending the gesture: it stays open until the value is in.
    const std::int32_t openGestures = editing;
    editing = 0;
    CTextEdit::looseFocus();
    editing = openGestures;
    if (wasReturnPressed()) {
        char typed[kTextSize];
        getText(typed);
        // The editor parses the text first, so the parameter is already set when the listener
        // hears of it.
        if (ownerEditor) ownerEditor->textToParameter(tag, typed, alternative);
        if (listener) listener->valueChanged(this);
        // A text the editor could not read leaves the parameter as it was: show it again.
        refreshText(alternative);
    } else {
        // With an editor, setValue fetches the text anew; without one, refreshText does nothing
        // and this saved text is what remains.
        setText(shownBefore.c_str());
        setValue(value);
        setDirty(true);
    }
    // Comes after the commit, so that the change lies inside the edit opened by the double-click.
    closeOpenEdits();
}

bool CEQText::attached(CView* parent) {
    CTextEdit::attached(parent);
    captureBackground(this, backgroundSurface, nullptr, nullptr);
    // Null under any other kind of parent; the field then always uses the plain background.
    sheet = dynamic_cast<nHighlightSheet*>(parent);
    if (sheet) {
        // The lit sheet shows its column of the highlight image at its origin; where the image
        // does not reach, the field keeps the unlit picture, as the sheet itself does.
        copySurface(*backgroundSurface, *litBackground);
        const CDIB* lit = sheet->getHighlight();
        if (lit && lit->pixels) {
            // With column 2, a sheet 100 wide and a field at left 10, sourceX is 210; the negative
            // offset brings image pixel 210 to the field's pixel 0.
            const long long sourceX =
                static_cast<long long>(sheet->getColumnNumber()) * sheet->getViewSize().width() +
                size.left;
            copySurfaceInto(*lit, *litBackground, -sourceX, -static_cast<long long>(size.top));
        }
    }
    return true;
}

void CEQText::setBackgroundFrom(const CDIB* source, const CPoint& newInset) {
    // The pixels are copied, so the source need not outlive the call; a null source keeps the
    // present background.
    if (source) copySurface(*source, *backgroundSurface);
    CRect rect = size;
    // Only the difference from the old inset is applied, so setting the same inset twice moves
    // nothing. Going from 0 to 2 narrows a field of 30 to 26, and draw then skips the same 2
    // pixels of the surface.
    rect.left += newInset.x - inset.x;
    rect.right -= newInset.x - inset.x;
    rect.top += newInset.y - inset.y;
    rect.bottom -= newInset.y - inset.y;
    inset = newInset;
    setViewSize(rect, true);
    setMouseableArea(rect);
    setDirty(true);
}

bool CEQText::isSheetLit() const {
    return sheet && sheet->isLit();
}

void CEQText::composeText() {
    // Works on a copy, since fitting and splitting cut the characters in place while text must
    // stay whole.
    char shown[kTextSize];
    getText(shown);
    const int y = (height - kTextHeightPx) / 2;
    if (textStyle == kStylePlain || alternative) {
        const int textWidth = fitTextToWidth(*textFont, shown, width);
        textFont->drawString(*drawSurface, (width - textWidth) / 2, y, shown, kWhite);
        return;
    }
    if (textStyle == kStyleBoxed) {
        // The box stands on a cleared surface, not on the background that draw has just copied in.
        if (drawSurface->pixels)
            std::memset(drawSurface->pixels, 0,
                        static_cast<std::size_t>(drawSurface->stride) *
                            static_cast<std::size_t>(drawSurface->getHeight()));
        drawSurface->drawLine(0, 0, width - 1, 0, kBoxOutline);
        drawSurface->drawLine(width - 1, 0, width - 1, height - 1, kBoxOutline);
        drawSurface->drawLine(width - 1, height - 1, 0, height - 1, kBoxOutline);
        drawSurface->drawLine(0, height - 1, 0, 0, kBoxOutline);
        // The unit is dropped before fitting, so it cannot cost the number any digits.
        shown[numberLength(shown)] = '\0';
        const int textWidth = fitTextToWidth(*textFont, shown, width);
        textFont->drawString(*drawSurface, (width - textWidth) / 2, y, shown, kWhite);
        return;
    }
    // Number and unit: cut from the right as one text, so the unit goes first.
    const int textWidth = fitTextToWidth(*textFont, shown, width);
    const std::size_t split = numberLength(shown);
    const std::string unit(shown + split);
    shown[split] = '\0';
    // Without a sheet the field uses the lit colours; dimming needs a sheet that is present and
    // unlit.
    const bool dim = sheet && !isSheetLit();
    // Centres both parts as one: in a width of 60, a text 40 wide with a number of 24 starts at
    // 10, and its unit at 34.
    const int x = (width - textWidth) / 2;
    textFont->drawString(*drawSurface, x, y, shown, dim ? kNumberUnlit : kWhite);
    textFont->drawString(*drawSurface, x + textFont->getStringWidth(shown), y, unit.c_str(),
                         dim ? kUnitUnlit : kUnitLit);
}

void CEQText::draw(CDrawContext* context) {
    if (isEntryOpen()) {
        CTextEdit::draw(context);
        return;
    }
    // The background goes down afresh each time, or the previous text would show through the new
    // one.
    copySurface(isSheetLit() ? *litBackground : *backgroundSurface, *drawSurface);
    if (!isHidden()) {
        composeText();
        if (context) {
            drawSurface->draw(context, size, inset);
            drawHighlight(context, size);
        }
    }
    // A hidden field is clean too, although nothing was put on the screen.
    setDirty(false);
}

bool CEQText::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CEQText") == 0 || CTextEdit::isTypeOf(type));
}

CView* CEQText::newCopy() const {
    // Undoes the inset so that the copy's surfaces get the full size: a view of 26 with an inset
    // of 2 is built as 30, and setBackgroundFrom below shrinks it to 26 again.
    CRect rect = size;
    rect.left -= inset.x;
    rect.right += inset.x;
    rect.top -= inset.y;
    rect.bottom += inset.y;
    auto* copy = new CEQText(rect, listener, ownTag, textFont->getStrip(), ownerEditor, hoverTag,
                             band, textStyle);
    copy->alternative = alternative;
    // Calls the kit's version to skip the text refresh; the text is copied below instead.
    copy->CTextEdit::setValue(value);
    copy->setDefaultValue(defaultValue);
    copy->setWheelInc(wheelInc);
    copy->setMouseEnabled(getMouseEnabled());
    copy->setText(text.c_str());
    copy->hideFlags = hideFlags;
    copy->setHideMouse(enabled);
    // The sheet and its lit picture are not copied; attached finds them for the new parent.
    copy->setBackgroundFrom(backgroundSurface, inset);
    copy->setHighlight(highlightOn, highlightColour);
    copy->setSecondHighlight(secondHighlightOn, secondHighlightColour);
    return copy;
}
