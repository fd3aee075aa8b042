#pragma once

#include <cstdint>

// Style bits of the kit's controls, as layouts and callers pass them in a control's integer
// style. The slider bits choose orientation and the end where value 0 lies; the display bits
// shape how CParamDisplay and its subclasses draw; the check bits choose the ticks of an
// option menu's popup.
enum CSliderStyle : std::int32_t {
    kHorizontal = 1,
    kVertical = 2,
    kLeft = 8,
    kRight = 16,
    kTop = 32,
    kBottom = 64,
};

enum CParamDisplayStyle : std::int32_t {
    kShadowText = 4,
    k3DIn = 8,
    k3DOut = 16,
    kPopupStyle = 32,
    // Ticks the current entry of an option menu's popup.
    kCheckStyle = 1024,
    // Ticks every entry marked with checkEntry.
    kMultipleCheckStyle = kCheckStyle | 1,
    kNoTextStyle = 2048,
    kNoDrawStyle = 4096,
    kNoFrame = 16384,
};

// CKnob's mouse modes (AEffGUIEditor::setKnobMode).
enum CKnobMode : std::int32_t { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };
