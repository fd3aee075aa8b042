/*
 * Shows a parameter's name in bitmap glyphs. The name is fetched from the editor once, at
 * construction, and draw only renders that stored text, so a later change of name does not appear
 * by itself. The font is owned here, while its glyph strip is shared by reference count.
 */
#include "gui/CParamName.h"

#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/FittedText.h"
#include "gui/SurfaceBlit.h"
#include "gui/VGEditor.h"

#include <cstring>

CParamName::CParamName(const CRect& rect, CControlListener* controlListener,
                       std::int32_t controlTag, CDIB* glyphBitmap, VGEditor* owner)
    : nControl(rect, controlListener, controlTag), editor(owner),
      font(new BitmapFont(glyphBitmap)) {
    // Balanced by forget in the destructor; a null strip is skipped in both places.
    if (glyphBitmap) glyphBitmap->remember();
    setHighlight(0, kBlackCColor);
    setSecondHighlight(0, kBlackCColor);
    if (editor) {
        editor->getParameterName(tag, name);
        // The effect writes into a buffer of its own choosing; whatever it left, it ends here.
        name[kNameSize - 1] = '\0';
    }
    setDirty(true);
}

CParamName::~CParamName() {
    // Read before the font goes, as this object keeps no other pointer to the strip.
    CDIB* strip = font->getStrip();
    delete font;
    if (strip) strip->forget();
}

void CParamName::draw(CDrawContext* context) {
    if (context == nullptr) return;
    // Restoring the background first wipes the previous frame's text.
    copySurface(*backgroundSurface, *workSurface);
    drawFittedText(*font, *workSurface, name, width, height);
    workSurface->draw(context, rectangle, CPoint(0, 0));
    drawHighlight(context, rectangle);
    setDirty(false);
}

bool CParamName::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CParamName") == 0 || CControl::isTypeOf(type));
}

CView* CParamName::newCopy() const {
    auto* copy = new CParamName(rectangle, listener, tag, font->getStrip(), editor);
    // Replaces the name the constructor has just fetched, so the copy shows the same text as this
    // control.
    std::memcpy(copy->name, name, sizeof name);
    copy->setHighlight(highlightOn, highlightColour);
    copy->setSecondHighlight(secondHighlightOn, secondHighlightColour);
    return copy;
}
