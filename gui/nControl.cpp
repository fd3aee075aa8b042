#include "gui/nControl.h"

#include "gui/CDIB.h"

#include <cstring>

namespace {

// A new surface of the same size holding the same pixels.
CDIB* copyOf(const CDIB* source, int w, int h) {
    CDIB* copy = new CDIB(w, h);
    if (source != nullptr && source->pixels != nullptr && copy->pixels != nullptr &&
        source->getWidth() == copy->getWidth() && source->getHeight() == copy->getHeight()) {
        std::memcpy(copy->pixels, source->pixels,
                    static_cast<std::size_t>(copy->stride) * static_cast<std::size_t>(h));
    }
    return copy;
}

} // namespace

nControl::nControl(const CRect& viewSize, CControlListener* controlListener,
                   std::int32_t controlTag)
    : CControl(viewSize, controlListener, controlTag, nullptr), rectangle(viewSize),
      width(viewSize.width()), height(viewSize.height()) {
    // Made by size, both surfaces start zeroed; a size <= 0 gives surfaces without pixels,
    // which every primitive and the kit's draw leave alone.
    backgroundSurface = new CDIB(width, height);
    workSurface = new CDIB(width, height);
    backgroundStride = backgroundSurface->stride;
}

nControl::nControl(const nControl& other)
    : CControl(other), rectangle(other.rectangle), width(other.width), height(other.height),
      backgroundStride(other.backgroundStride) {
    backgroundSurface = copyOf(other.backgroundSurface, width, height);
    workSurface = copyOf(other.workSurface, width, height);
}

nControl::~nControl() {
    backgroundSurface->forget();
    workSurface->forget();
}
