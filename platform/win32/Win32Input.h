#pragma once

#include "platform/kit/CView.h"
#include "platform/vst2/AEffect.h"

#include <cstdint>

// How Windows input becomes the kit's: the button and modifier bits of a mouse message, wheel
// distances, and keys as VstKeyCode. Pure translation, no window: the window procedure feeds it
// the fields of its messages and the state of the Alt key (GetKeyState(VK_MENU), which mouse
// messages do not carry).
//
// Left, middle and right button are 2, 4, 8; MK_SHIFT, MK_CONTROL and Alt are 0x10, 0x20, 0x40.
// A double click (WM_xBUTTONDBLCLK) is an ordinary press: the frame's own rule sets 0x400.
//
// Threads: any thread (no state).
class Win32Input {
public:
    // Buttons held and modifiers from the key-state word of a mouse message (MK_*).
    static CButtonState buttonsOf(std::uintptr_t keyState, bool altDown);
    static CButtonState modifiersOf(std::uintptr_t keyState, bool altDown);
    // The kit button a press or release message (WM_LBUTTONDOWN ... WM_MBUTTONDBLCLK) is about,
    // 0 for any other message.
    static CButtonState buttonOfMessage(unsigned message);
    static bool isPress(unsigned message);
    static bool isRelease(unsigned message);

    // Wheel notches of a WM_MOUSEWHEEL or WM_MOUSEHWHEEL delta (WHEEL_DELTA is one notch; away
    // from the user and to the right are positive, as the kit counts them).
    static float wheelDistance(int delta);

    // The virtual code of a named key (VK_*), 0 for a character key or one the kit has no name
    // for. Keypad digits and operators are characters, as they come through WM_CHAR.
    static unsigned char virtOf(unsigned virtualKey);
    // MODIFIER_SHIFT, MODIFIER_ALTERNATE and MODIFIER_CONTROL from what is held.
    static unsigned char keyModifiers(bool shift, bool control, bool alt);
    // A WM_KEYDOWN or WM_KEYUP of `virtualKey`: a named key gives its code (with the space
    // character for the space bar); with Control held (without Alt, which makes it AltGr) a letter
    // or digit key gives its lower-case character, since WM_CHAR then only brings a control byte.
    // False for every other key, whose character arrives through WM_CHAR.
    static bool keyOfVirtualKey(unsigned virtualKey, unsigned char modifiers, VstKeyCode& key);
    // A WM_CHAR code point: printable characters other than the space (sent with its key) give a
    // character key; control bytes give nothing.
    static bool keyOfCharacter(std::uint32_t codePoint, unsigned char modifiers, VstKeyCode& key);
};
