/*
 * Translates the fields of X events into the kit's button bits, wheel steps and key codes. Pointer
 * input goes through small switches and mask tests. A key is looked up twice, once for a virtual
 * code in a table of named keys and once for a character, and it counts if either is found. Apart
 * from constant tables nothing is kept between calls.
 */
#include "platform/x11/X11Input.h"

#include "platform/kit/KitKeyCodes.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// One row of the table that virtOf searches from top to bottom.
struct NamedKey {
    unsigned long keysym;
    unsigned char virt;
};

// Keypad keys that give a character (digits and operators with Num Lock) are character keys;
// the keypad's movement keys are the movement keys.
constexpr NamedKey kNamedKeys[] = {
    {XK_BackSpace, VKEY_BACK},
    {XK_Tab, VKEY_TAB},
    {XK_ISO_Left_Tab, VKEY_TAB},
    {XK_Clear, VKEY_CLEAR},
    {XK_Return, VKEY_RETURN},
    {XK_Pause, VKEY_PAUSE},
    {XK_Escape, VKEY_ESCAPE},
    {XK_space, VKEY_SPACE},
    {XK_End, VKEY_END},
    {XK_Home, VKEY_HOME},
    {XK_Left, VKEY_LEFT},
    {XK_Up, VKEY_UP},
    {XK_Right, VKEY_RIGHT},
    {XK_Down, VKEY_DOWN},
    {XK_Page_Up, VKEY_PAGEUP},
    {XK_Page_Down, VKEY_PAGEDOWN},
    {XK_Select, VKEY_SELECT},
    {XK_Print, VKEY_PRINT},
    {XK_KP_Enter, VKEY_ENTER},
    {XK_Insert, VKEY_INSERT},
    {XK_Delete, VKEY_DELETE},
    {XK_Help, VKEY_HELP},
    {XK_KP_Space, VKEY_SPACE},
    {XK_KP_Tab, VKEY_TAB},
    {XK_KP_Home, VKEY_HOME},
    {XK_KP_End, VKEY_END},
    {XK_KP_Left, VKEY_LEFT},
    {XK_KP_Up, VKEY_UP},
    {XK_KP_Right, VKEY_RIGHT},
    {XK_KP_Down, VKEY_DOWN},
    {XK_KP_Page_Up, VKEY_PAGEUP},
    {XK_KP_Page_Down, VKEY_PAGEDOWN},
    {XK_KP_Insert, VKEY_INSERT},
    {XK_KP_Delete, VKEY_DELETE},
    {XK_KP_Begin, VKEY_CLEAR},
    {XK_Num_Lock, VKEY_NUMLOCK},
    {XK_Scroll_Lock, VKEY_SCROLL},
    {XK_Shift_L, VKEY_SHIFT},
    {XK_Shift_R, VKEY_SHIFT},
    {XK_Control_L, VKEY_CONTROL},
    {XK_Control_R, VKEY_CONTROL},
    {XK_Alt_L, VKEY_ALT},
    {XK_Alt_R, VKEY_ALT},
    {XK_Meta_L, VKEY_ALT},
    {XK_Meta_R, VKEY_ALT},
};

unsigned char virtOf(unsigned long keysym) {
    // The function keys are consecutive on both sides, so an offset replaces twelve rows: XK_F3
    // gives VKEY_F1 + 2. Keys above F12 go on to the table and end at 0.
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return static_cast<unsigned char>(VKEY_F1 + (keysym - XK_F1));
    for (const NamedKey& named : kNamedKeys)
        if (named.keysym == keysym) return named.virt;
    return 0;
}

// Accepts Latin-1 without its two control ranges. It serves for text bytes and keysyms alike,
// because the keysyms of Latin-1 characters equal their codes.
bool printable(unsigned long code) {
    return (code >= 0x20 && code < 0x7f) || (code >= 0xa0 && code <= 0xff);
}

// Keysyms 0x01000100 and up carry a Unicode code point in their low 24 bits.
constexpr unsigned long kUnicodeKeysym = 0x01000000;

std::int32_t characterOf(unsigned long keysym, const char* text, int length) {
    // The text comes first because it reflects Shift and Num Lock: keypad 5 gives "5" here, while
    // its keysym is no Latin-1 code. Control+A yields byte 0x01, fails this test and gets 0x61
    // from its keysym below.
    if (length == 1 && text && printable(static_cast<unsigned char>(text[0])))
        return static_cast<unsigned char>(text[0]);
    // Control turns letters into control bytes: the key's own character still counts.
    if (printable(keysym)) return static_cast<std::int32_t>(keysym);
    // Keysym 0x0100263a gives 0x263a. The upper bound is the last Unicode code point, so the cast
    // cannot overflow.
    if (keysym >= kUnicodeKeysym + 0x100 && keysym <= kUnicodeKeysym + 0x10ffff)
        return static_cast<std::int32_t>(keysym - kUnicodeKeysym);
    return 0;
}

} // namespace

CButtonState X11Input::buttonOf(unsigned button) {
    // The 0 for other buttons is what lets the window drop them.
    switch (button) {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    default:
        return 0;
    }
}

CButtonState X11Input::buttonsOf(unsigned state) {
    // Shift with the left button held gives 0x10 | 2 = 0x12.
    CButtonState buttons = modifiersOf(state);
    if (state & Button1Mask) buttons |= kLButton;
    if (state & Button2Mask) buttons |= kMButton;
    if (state & Button3Mask) buttons |= kRButton;
    return buttons;
}

CButtonState X11Input::modifiersOf(unsigned state) {
    CButtonState buttons = 0;
    if (state & ShiftMask) buttons |= kShift;
    if (state & ControlMask) buttons |= kControl;
    if (state & Mod1Mask) buttons |= kAlt;
    return buttons;
}

bool X11Input::wheelOf(unsigned button, CMouseWheelAxis& axis, float& distance) {
    // On false, `axis` and `distance` keep the values the caller gave them.
    switch (button) {
    case Button4:
        axis = kMouseWheelAxisY, distance = 1.0f;
        return true;
    case Button5:
        axis = kMouseWheelAxisY, distance = -1.0f;
        return true;
    // Xlib has names only for buttons 1 to 5, hence the plain numbers.
    case 6:
        axis = kMouseWheelAxisX, distance = -1.0f;
        return true;
    case 7:
        axis = kMouseWheelAxisX, distance = 1.0f;
        return true;
    default:
        return false;
    }
}

bool X11Input::keyOf(unsigned long keysym, const char* text, int length, unsigned state,
                     VstKeyCode& key) {
    // Both lookups always run, as a key may have both results: space gives VKEY_SPACE and 0x20,
    // Return only its virtual code. `key` is filled in even when the answer is false.
    key.virt = virtOf(keysym);
    key.character = characterOf(keysym, text, length);
    key.modifier = 0;
    // The state is the one before the event, so pressing Shift alone reports VKEY_SHIFT without
    // MODIFIER_SHIFT.
    if (state & ShiftMask) key.modifier |= MODIFIER_SHIFT;
    if (state & Mod1Mask) key.modifier |= MODIFIER_ALTERNATE;
    if (state & ControlMask) key.modifier |= MODIFIER_CONTROL;
    return key.virt != 0 || key.character != 0;
}
