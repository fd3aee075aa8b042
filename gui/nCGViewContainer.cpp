#include "gui/nCGViewContainer.h"

#include "gui/CDIB.h"
#include "gui/CaptureBackground.h"

#include <cstring>

nCGViewContainer::nCGViewContainer(const CRect& rect, CFrame* frame, bool startHidden)
    : CGViewContainer(rect, frame, nullptr, startHidden),
      surface(new CDIB(rect.width(), rect.height())) {
    pBackground = surface;
}

nCGViewContainer::~nCGViewContainer() {
    pBackground = nullptr;
    surface->forget();
}

bool nCGViewContainer::attached(CView* parent) {
    // The snapshot is taken with the parent known and before the children attach, so a child that
    // captures its own background sees it.
    CView::attached(parent);
    captureBackground(this, surface, nullptr, nullptr);
    return CGViewContainer::attached(parent);
}

bool nCGViewContainer::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nCGViewContainer") == 0 || CGViewContainer::isTypeOf(type));
}
