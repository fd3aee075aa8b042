#include "platform/kit/CSplashScreen.h"

#include "platform/kit/CBitmap.h"

#include <cstring>

CSplashScreen::CSplashScreen(const CRect& rect, CControlListener* controlListener,
                             std::int32_t controlTag, CBitmap* background, const CRect& display,
                             const CPoint& backgroundOffset)
    : KitControl(rect, controlListener, controlTag, background), displayRect(display),
      offset(backgroundOffset) {}

void CSplashScreen::draw(CDrawContext* context) {
    if (context && pBackground && value >= 0.5f) pBackground->draw(context, displayRect, offset);
    setDirty(false);
}

bool CSplashScreen::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CSplashScreen") == 0 || CControl::isTypeOf(type));
}
