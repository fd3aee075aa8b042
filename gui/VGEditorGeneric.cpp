// The editor base's plain fallback window: for any effect, without a layout, one column per
// parameter with its name, a line dial and its value text, twelve columns to a row.

#include "gui/BitmapCache.h"
#include "gui/CLineDial.h"
#include "gui/CParamName.h"
#include "gui/CText.h"
#include "gui/VGEditor.h"
#include "platform/kit/CFrame.h"
#include "platform/vst2/AudioEffect.h"

namespace {

constexpr int kColumnsPerRow = 12;
constexpr CCoord kColumnStepPx = 50;
constexpr CCoord kRowStepPx = 100;
constexpr CCoord kFirstLeftPx = 10;
constexpr CCoord kColumnWidthPx = 40;

} // namespace

void VGEditor::openGeneric(void* parentWindow, std::int32_t glyphResource) {
    // A second open replaces the window instead of leaking the first.
    if (frame) close();
    systemWindow = parentWindow;
    setKnobMode(2);
    frame = createFrame(CRect(0, 0, rect.right, rect.bottom), parentWindow);
    if (!frame || !effect) return;

    CRect nameRect(kFirstLeftPx, 10, kFirstLeftPx + kColumnWidthPx, 20);
    CRect dialRect(kFirstLeftPx, 20, kFirstLeftPx + kColumnWidthPx, 60);
    CRect textRect(kFirstLeftPx, 70, kFirstLeftPx + kColumnWidthPx, 80);
    const std::int32_t count = effect->getNumParams();
    for (std::int32_t i = 0; i < count; ++i) {
        if (i > 0 && i % kColumnsPerRow == 0) {
            for (CRect* r : {&nameRect, &dialRect, &textRect}) {
                r->left = kFirstLeftPx;
                r->right = kFirstLeftPx + kColumnWidthPx;
                r->offset(0, kRowStepPx);
            }
        }
        auto* name = new CParamName(nameRect, this, i, BitmapCache::get(glyphResource), this);
        auto* dial = new CLineDial(dialRect, this, i);
        auto* text = new CText(textRect, this, i, BitmapCache::get(glyphResource), this);
        frame->addView(name);
        frame->addView(dial);
        frame->addView(text);
        const float current = effect->getParameter(i);
        dial->setDefaultValue(current);
        text->setDefaultValue(current);
        for (CRect* r : {&nameRect, &dialRect, &textRect}) r->offset(kColumnStepPx, 0);
    }
    afterBuild();
    rescanControls();
    for (std::int32_t j = 0; j < count; ++j) setParameter(j, effect->getParameter(j));
}
