#pragma once

#include "platform/kit/CParamDisplay.h"

#include <cstdint>
#include <string>

// A fixed text drawn as CParamDisplay draws its value text.
//
// Threads: the UI thread only.
class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr,
               std::int32_t style = 0);

    void draw(CDrawContext* context) override;

    // Null clears the text.
    virtual void setText(const char* text);
    const char* getText() const { return label.c_str(); }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CTextLabel(*this); }

protected:
    std::string label;
};
