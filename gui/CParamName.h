#pragma once

#include "gui/CHighlightControl.h"
#include "gui/nControl.h"

#include <cstdint>

class BitmapFont;
class CDIB;
class VGEditor;

// The fallback editor's name label: the parameter's name, read from the editor once at
// construction, drawn in white with the bitmap font, centred in the control and shortened from
// the right to fit. It takes no input; the editor lights it by tag like the dial and the value
// text beside it.
//
// Threads: the UI thread only.
class CParamName : public nControl, public CHighlightControl {
public:
    static constexpr int kNameSize = 256;

    // The glyph strip is the bitmap font's (not owned; the label holds a reference on it while
    // it lives). The editor may be null: the name is then empty.
    CParamName(const CRect& rect, CControlListener* listener, std::int32_t tag, CDIB* glyphBitmap,
               VGEditor* editor);
    ~CParamName() override;
    CParamName(const CParamName&) = delete;
    CParamName& operator=(const CParamName&) = delete;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* type) const override;
    // A label with the same rectangle, tag, editor, highlights and name, and a font and surfaces
    // of its own.
    CView* newCopy() const override;

    // The name as it was last drawn (shortened once it has been drawn).
    const char* getName() const { return name; }
    const BitmapFont* getFont() const { return font; }

protected:
    VGEditor* editor;
    char name[kNameSize] = {};
    BitmapFont* font;
};
