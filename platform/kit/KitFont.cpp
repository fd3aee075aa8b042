#include "platform/kit/KitFont.h"

#include "platform/kit/KitFontAtlas.h"
#include "platform/os/EmbeddedResources.h"

namespace {

// The atlas tools/fontgen.cpp writes into resources/ (kitfont.png), compiled into the module.
const KitFontAtlas& embeddedFace() {
    const os::EmbeddedResource* atlas = os::findResource("kitfont", "PNG");
    static const KitFontAtlas face(atlas ? atlas->data : nullptr, atlas ? atlas->size : 0);
    return face;
}

} // namespace

const KitFont& KitFont::get() {
    return embeddedFace();
}
