#pragma once

#include "gui/nPage.h"

#include <cstdint>

class CDIB;

// A band's sheet under its knobs and value fields: it never hides, and while its value (the GUI
// tag of the selected band) equals its band it shows its own column of a shared highlight image
// (column number × its width, from the left); otherwise it shows the picture that lay beneath it
// when it was attached. Without a highlight image (or one without pixels) a lit sheet shows that
// picture too. The sheet holds a reference on the highlight image while it lives.
//
// Threads: the UI thread only.
class nHighlightSheet : public nPage {
public:
    nHighlightSheet(const CRect& size, CFrame* frame, std::int32_t tag, std::int32_t columnNumber,
                    std::int32_t band, CDIB* highlight);
    ~nHighlightSheet() override;

    bool attached(CView* parent) override;
    // The kit's answer, or the first child where none lies (the editor's tag lookup then finds
    // a control of the sheet); null without children.
    CView* getViewAt(const CPoint& where, bool deep = false) const override;
    void drawBackgroundRect(CDrawContext* context, const CRect& updateRect) override;
    // Stores a new value (any NaN counts as new) and marks the sheet dirty; never hides.
    void setValue(float newValue) override;

    bool isLit() const { return value == static_cast<float>(band); }
    std::int32_t getColumnNumber() const { return columnNumber; }
    std::int32_t getBand() const { return band; }
    CDIB* getHighlight() const { return highlight; }
    CDIB* getCapturedBackground() const { return captured; }

    bool isTypeOf(const char* type) const override;

private:
    std::int32_t columnNumber;
    std::int32_t band;
    CDIB* captured;
    CDIB* highlight;
};
