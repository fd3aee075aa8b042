#pragma once

#include "platform/kit/CView.h"
#include "platform/vst2/AEffect.h"

#include <cstdint>

// How X11 input becomes the kit's: pointer buttons and modifier bits of an event's state, wheel
// buttons, and keys as VstKeyCode. Pure translation, no connection: the window backend feeds it
// the fields of its events.
//
// Buttons 1, 2, 3 are the left, middle and right button (2, 4, 8); Shift, Control and Mod1 (Alt)
// are 0x10, 0x20, 0x40; buttons 4 and 5 turn the wheel up (+1) and down (-1), 6 and 7 tilt it
// left (-1) and right (+1).
//
// Threads: any thread (no state).
class X11Input {
public:
    // The kit button of X button `button` (1..3), 0 for any other.
    static CButtonState buttonOf(unsigned button);
    // Buttons held and modifiers in an event's `state` field.
    static CButtonState buttonsOf(unsigned state);
    static CButtonState modifiersOf(unsigned state);

    // A wheel button (4..7) gives its axis and distance; false for any other button.
    static bool wheelOf(unsigned button, CMouseWheelAxis& axis, float& distance);

    // A key from what XLookupString found: `keysym`, the `text` it produced (`length` bytes,
    // Latin-1) and the event's `state`. `virt` is the virtual code of a named key (0 for a
    // character key); `character` is the key's character as a code point (the Latin-1 byte for
    // the keys of Latin alphabets, also under Control), 0 when it has none; `modifier` holds
    // MODIFIER_SHIFT, MODIFIER_ALTERNATE (Mod1) and MODIFIER_CONTROL. False for a key that means
    // nothing to the kit (no code and no character, such as a dead key).
    static bool keyOf(unsigned long keysym, const char* text, int length, unsigned state,
                      VstKeyCode& key);
};
