#include "gui/CText.h"

#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/FittedText.h"
#include "gui/SurfaceBlit.h"
#include "gui/VGEditor.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/CReferenceCounter.h"

#include <cstring>

CText::CText(const CRect& viewRect, CControlListener* valueListener, std::int32_t controlTag,
             CDIB* glyphBitmap, VGEditor* owner)
    : CTextEdit(viewRect, nullptr, controlTag, "", nullptr, 0), editor(owner),
      font(new BitmapFont(glyphBitmap)), listener(valueListener), rect(viewRect),
      width(static_cast<std::int32_t>(viewRect.width())),
      height(static_cast<std::int32_t>(viewRect.height())), workSurface(new CDIB(width, height)),
      cleanSurface(new CDIB(width, height)) {
    if (glyphBitmap) glyphBitmap->remember();
    setWantsFocus(true);
    setHighlight(0, kBlackCColor);
    setSecondHighlight(0, kBlackCColor);
    refreshText();
    setFont(kNormalFontSmall);
    setHoriAlign(kCenterText);
    setFontColor(MakeCColor(0, 0, 0, 255));
    setBackColor(MakeCColor(255, 255, 255, 255));
    setTransparency(true);
    setDirty(true);
    stride = cleanSurface->stride;
}

CText::~CText() {
    CDIB* strip = font->getStrip();
    delete font;
    if (strip) strip->forget();
    cleanSurface->forget();
    workSurface->forget();
}

void CText::refreshText() {
    char display[kTextSize] = {};
    if (editor) editor->getParameterDisplay(tag, display, false);
    display[kTextSize - 1] = '\0';
    setText(display);
}

void CText::setValue(float newValue) {
    CTextEdit::setValue(newValue);
    refreshText();
}

void CText::draw(CDrawContext* context) {
    if (context == nullptr) return;
    if (isEntryOpen()) {
        CTextEdit::draw(context);
        return;
    }
    copySurface(*cleanSurface, *workSurface);
    char shown[kTextSize];
    getText(shown);
    drawFittedText(*font, *workSurface, shown, width, height);
    text = shown;
    workSurface->draw(context, rect, CPoint(0, 0));
    drawHighlight(context, rect);
    setDirty(false);
}

CMouseEventResult CText::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (isEntryOpen() || (parentFrame && parentFrame->getFocusView() == this))
        return kMouseEventNotHandled;
    beginEdit();
    refreshText();
    takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CText::looseFocus() {
    // Nothing to end without an entry: a stale "ended with Return" must not commit twice.
    if (!isEntryOpen()) return;
    if (parentFrame && parentFrame->getFocusView() == this) {
        parentFrame->setFocusView(nullptr);
        return;
    }
    // The listener may take the field out of the tree while it hears the commit.
    KeepReference keep(this);
    // The kit closes the box without ending the gesture: it stays open until the value is in.
    const std::int32_t openGestures = editing;
    editing = 0;
    CTextEdit::looseFocus();
    editing = openGestures;
    if (wasReturnPressed()) {
        char typed[kTextSize];
        getText(typed);
        if (editor) editor->textToParameter(tag, typed, false);
        if (listener) listener->valueChanged(this);
    } else {
        setValue(getValue());
        setDirty(true);
    }
    closeOpenEdits();
}

bool CText::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CText") == 0 || CTextEdit::isTypeOf(type));
}

CView* CText::newCopy() const {
    auto* copy = new CText(rect, listener, tag, font->getStrip(), editor);
    copy->CTextEdit::setValue(value);
    copy->setDefaultValue(defaultValue);
    copy->setText(text.c_str());
    copy->setHighlight(highlightOn, highlightColour);
    copy->setSecondHighlight(secondHighlightOn, secondHighlightColour);
    return copy;
}
