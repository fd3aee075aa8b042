#pragma once

#include "gui/CHighlightControl.h"
#include "gui/nControlMouse.h"
#include "platform/kit/CTextEdit.h"

#include <cstdint>

class BitmapFont;
class CDIB;
class VGEditor;
class nHighlightSheet;

// The value field of the band sheets and elsewhere: the parameter's display text drawn with the
// bitmap font over the pixels that lie under it (or under the lit sheet while its band is
// selected). A vertical drag moves the value (400 pixels the whole range, ten times finer with
// the right button or Shift, upwards increasing), the wheel steps it, Alt- or Control-click
// resets it to the default, Shift+Control-click toggles the alternative display (note names for
// frequencies), and a double-click opens the kit's text box; Return hands the typed text to the
// editor's textToParameter. Without an editor it is a plain display (the meter readout, the
// preset name): its text changes only through setText, and Return only notifies.
//
// A text entry is one edit gesture: the one its double-click opened, ended once, after the
// typed value went in, whether the box closes with Return, Escape or a lost focus. A text too
// wide for the field loses characters from the right (so a unit goes first).
//
// While the pointer is over it a field with a hover tag reports its band under that tag (value
// band, then -1 on leaving), by setting its tag and value for the time of the listener's call.
//
// The listener is the field's own (getListener answers it); the kit's slot stays empty so that
// the kit's text box never notifies by itself.
//
// Threads: the UI thread only.
class CEQText : public CTextEdit, public CHighlightControl, public nControlMouse {
public:
    static constexpr int kTextSize = 256;

    // textStyle values.
    static constexpr std::int32_t kStylePlain = 0;
    static constexpr std::int32_t kStyleNumberUnit = 1;
    static constexpr std::int32_t kStyleBoxed = 2;

    // hideFlags bits.
    static constexpr std::int32_t kHiddenNow = 1;
    static constexpr std::int32_t kHiddenAlways = 2;
    static constexpr std::int32_t kShownWhileHovered = 4;

    // The font's cell height the text is centred by.
    static constexpr int kTextHeightPx = 7;
    // A drag over this many pixels moves the whole range (ten times as far in fine mode).
    static constexpr float kDragRangePx = 400.0f;

    // The glyph strip is the bitmap font's (the field holds a reference on it while it lives).
    // The editor may be null (a plain display). hoverTag 0 makes no hover reports.
    CEQText(const CRect& rect, CControlListener* listener, std::int32_t tag, CDIB* glyphBitmap,
            VGEditor* editor, std::int32_t hoverTag, std::int32_t band, std::int32_t style);
    ~CEQText() override;
    CEQText(const CEQText&) = delete;
    CEQText& operator=(const CEQText&) = delete;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    void looseFocus() override;
    bool attached(CView* parent) override;
    // Stores the value; with an editor the text becomes its display text (in the alternative
    // format while that is on).
    void setValue(float value) override;
    CControlListener* getListener() const override { return listener; }

    // The value to the default inside one edit gesture, the listener told when it changed; true.
    virtual bool resetToDefault();
    // Stores the hide flags (kHiddenNow, kHiddenAlways, kShownWhileHovered) and marks the field
    // dirty.
    virtual void setHideFlags(std::int32_t flags);
    // The field's background becomes the source's pixels (the part both sizes share; the rest
    // keeps what it had), and the field draws its surface offset by `inset` into its rectangle
    // shrunk by inset.x on the left and right and inset.y at the top and bottom (a later call
    // replaces an earlier inset, it does not add to it).
    virtual void setBackgroundFrom(const CDIB* source, const CPoint& inset);

    bool isTypeOf(const char* type) const override;
    // A field with the same construction arguments, value, default, text, display mode, hide
    // flags and highlights, not attached and not in entry.
    CView* newCopy() const override;

    VGEditor* getOwnerEditor() const { return ownerEditor; }
    std::int32_t getTextStyle() const { return textStyle; }
    std::int32_t getOwnTag() const { return ownTag; }
    std::int32_t getHoverTag() const { return hoverTag; }
    std::int32_t getBand() const { return band; }
    bool isAlternative() const { return alternative; }
    std::int32_t getHideFlags() const { return hideFlags; }
    bool isHidden() const { return (hideFlags & (kHiddenNow | kHiddenAlways)) != 0; }
    const CPoint& getInset() const { return inset; }
    nHighlightSheet* getSheet() const { return sheet; }
    const BitmapFont* getTextFont() const { return textFont; }
    const CDIB* getDrawSurface() const { return drawSurface; }
    const CDIB* getBackgroundSurface() const { return backgroundSurface; }
    const CDIB* getLitBackground() const { return litBackground; }

protected:
    // The hover report: band on entering, -1 on leaving, under hoverTag (none for hoverTag 0).
    void reportHover(bool entering);
    // The editor's display text of the value into the kit's text (nothing without an editor).
    void refreshText(bool inAlternative);
    // Composes the text into drawSurface over its background (steps after the background copy).
    void composeText();
    bool isSheetLit() const;
    // Sets or clears kHiddenNow, marking the field dirty when that changes what it shows.
    void setHiddenNow(bool hide);

    VGEditor* ownerEditor;
    BitmapFont* textFont;
    // Shadows the kit's slot on purpose: that one stays empty (see the class comment).
    CControlListener* listener;
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
    CDIB* drawSurface;
    CDIB* backgroundSurface;
    CDIB* litBackground;
    std::int32_t textStyle;
    std::int32_t ownTag;
    std::int32_t hoverTag;
    std::int32_t band;
    bool alternative = false;
    std::int32_t dragY = 0;
    CPoint inset;
    nHighlightSheet* sheet = nullptr;
    std::int32_t hideFlags = 0;
    // A drag this field began is under way: moves that reach it otherwise (a press elsewhere
    // or one it refused, with the button still held) change nothing.
    bool dragging = false;
};
