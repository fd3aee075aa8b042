#include "platform/kit/CTextLabel.h"

#include "platform/kit/KitStyles.h"

#include <cstring>

CTextLabel::CTextLabel(const CRect& rect, const char* text, CBitmap* background,
                       std::int32_t labelStyle)
    : CParamDisplay(rect, background, labelStyle) {
    setText(text);
    setDirty(false);
}

void CTextLabel::setText(const char* text) {
    label = text ? text : "";
    setDirty(true);
}

void CTextLabel::draw(CDrawContext* context) {
    drawText(context, label.c_str());
    setDirty(false);
}

bool CTextLabel::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CTextLabel") == 0 || CParamDisplay::isTypeOf(type));
}
