#include "platform/win32/Win32Input.h"

#include "platform/kit/KitKeyCodes.h"

#include <windows.h>

namespace {

struct NamedKey {
    unsigned virtualKey;
    unsigned char virt;
};

constexpr NamedKey kNamedKeys[] = {
    {VK_BACK, VKEY_BACK},
    {VK_TAB, VKEY_TAB},
    {VK_CLEAR, VKEY_CLEAR},
    {VK_RETURN, VKEY_RETURN},
    {VK_PAUSE, VKEY_PAUSE},
    {VK_ESCAPE, VKEY_ESCAPE},
    {VK_SPACE, VKEY_SPACE},
    {VK_PRIOR, VKEY_PAGEUP},
    {VK_NEXT, VKEY_PAGEDOWN},
    {VK_END, VKEY_END},
    {VK_HOME, VKEY_HOME},
    {VK_LEFT, VKEY_LEFT},
    {VK_UP, VKEY_UP},
    {VK_RIGHT, VKEY_RIGHT},
    {VK_DOWN, VKEY_DOWN},
    {VK_SELECT, VKEY_SELECT},
    {VK_PRINT, VKEY_PRINT},
    {VK_SNAPSHOT, VKEY_SNAPSHOT},
    {VK_INSERT, VKEY_INSERT},
    {VK_DELETE, VKEY_DELETE},
    {VK_HELP, VKEY_HELP},
    {VK_NUMLOCK, VKEY_NUMLOCK},
    {VK_SCROLL, VKEY_SCROLL},
    {VK_SHIFT, VKEY_SHIFT},
    {VK_LSHIFT, VKEY_SHIFT},
    {VK_RSHIFT, VKEY_SHIFT},
    {VK_CONTROL, VKEY_CONTROL},
    {VK_LCONTROL, VKEY_CONTROL},
    {VK_RCONTROL, VKEY_CONTROL},
    {VK_MENU, VKEY_ALT},
    {VK_LMENU, VKEY_ALT},
    {VK_RMENU, VKEY_ALT},
};

// Printable code points: below them the control bytes, between them DEL and the C1 controls.
bool printable(std::uint32_t code) {
    return (code > 0x20 && code < 0x7f) ||
           (code >= 0xa0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff));
}

} // namespace

CButtonState Win32Input::modifiersOf(std::uintptr_t keyState, bool altDown) {
    CButtonState buttons = 0;
    if (keyState & MK_SHIFT) buttons |= kShift;
    if (keyState & MK_CONTROL) buttons |= kControl;
    if (altDown) buttons |= kAlt;
    return buttons;
}

CButtonState Win32Input::buttonsOf(std::uintptr_t keyState, bool altDown) {
    CButtonState buttons = modifiersOf(keyState, altDown);
    if (keyState & MK_LBUTTON) buttons |= kLButton;
    if (keyState & MK_MBUTTON) buttons |= kMButton;
    if (keyState & MK_RBUTTON) buttons |= kRButton;
    return buttons;
}

CButtonState Win32Input::buttonOfMessage(unsigned message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return kLButton;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return kMButton;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return kRButton;
    default:
        return 0;
    }
}

bool Win32Input::isPress(unsigned message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

bool Win32Input::isRelease(unsigned message) {
    return message == WM_LBUTTONUP || message == WM_MBUTTONUP || message == WM_RBUTTONUP;
}

float Win32Input::wheelDistance(int delta) {
    return static_cast<float>(delta) / static_cast<float>(WHEEL_DELTA);
}

unsigned char Win32Input::virtOf(unsigned virtualKey) {
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return static_cast<unsigned char>(VKEY_F1 + (virtualKey - VK_F1));
    for (const NamedKey& named : kNamedKeys)
        if (named.virtualKey == virtualKey) return named.virt;
    return 0;
}

unsigned char Win32Input::keyModifiers(bool shift, bool control, bool alt) {
    unsigned char modifiers = 0;
    if (shift) modifiers |= MODIFIER_SHIFT;
    if (alt) modifiers |= MODIFIER_ALTERNATE;
    if (control) modifiers |= MODIFIER_CONTROL;
    return modifiers;
}

bool Win32Input::keyOfVirtualKey(unsigned virtualKey, unsigned char modifiers, VstKeyCode& key) {
    key.virt = virtOf(virtualKey);
    key.modifier = modifiers;
    key.character = virtualKey == VK_SPACE ? ' ' : 0;
    if (key.virt) return true;
    const bool letter = virtualKey >= 'A' && virtualKey <= 'Z';
    const bool digit = virtualKey >= '0' && virtualKey <= '9';
    // Control with Alt is AltGr on many layouts, whose characters come through WM_CHAR.
    const bool controlOnly = (modifiers & MODIFIER_CONTROL) && !(modifiers & MODIFIER_ALTERNATE);
    if (controlOnly && (letter || digit)) {
        key.character = static_cast<std::int32_t>(letter ? virtualKey - 'A' + 'a' : virtualKey);
        return true;
    }
    return false;
}

bool Win32Input::keyOfCharacter(std::uint32_t codePoint, unsigned char modifiers, VstKeyCode& key) {
    if (!printable(codePoint)) return false;
    key.virt = 0;
    key.modifier = modifiers;
    key.character = static_cast<std::int32_t>(codePoint);
    return true;
}
