/*
 * Checks with tables, and without a window, how Win32Input turns raw message values into the
 * kit's: MK_ masks into button and modifier bits, messages into presses and releases, wheel deltas
 * into notches, and virtual keys or code points into VstKeyCode. The key cases go through
 * keyText(), so that a refused key and a converted one can be compared with the same kind of
 * string.
 */
#include "platform/win32/Win32Input.h"
#include "platform/kit/KitKeyCodes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes a key as "character virt modifier". A refused key gives "none" whatever its fields hold,
// so the tests make no demand on what a refusal leaves in them.
std::string keyText(bool taken, const VstKeyCode& key) {
    if (!taken) return "none";
    return std::to_string(key.character) + " " + std::to_string(key.virt) + " " +
           std::to_string(key.modifier);
}

} // namespace

TEST(Win32Input, MouseKeyStatesBecomeButtonAndModifierBits) {
    // buttonsOf() gives the modifiers along with the buttons, modifiersOf() the modifiers alone:
    // the left button with Shift gives both bits from the first and just kShift from the second.
    // Alt is a separate argument because the MK_ masks have no bit for it.
    struct Case {
        WPARAM keys;
        bool alt;
        CButtonState buttons, modifiers;
    } cases[] = {
        {0, false, 0, 0},
        {MK_LBUTTON, false, kLButton, 0},
        {MK_RBUTTON | MK_MBUTTON, false, kRButton | kMButton, 0},
        {MK_LBUTTON | MK_SHIFT, false, kLButton | kShift, kShift},
        {MK_CONTROL, true, kControl | kAlt, kControl | kAlt},
        // The side buttons mean nothing to the kit.
        {MK_XBUTTON1 | MK_XBUTTON2, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Win32Input::buttonsOf(c.keys, c.alt), c.buttons) << c.keys;
        EXPECT_EQ(Win32Input::modifiersOf(c.keys, c.alt), c.modifiers) << c.keys;
    }
}

TEST(Win32Input, ButtonMessagesNameTheirButtonAndADoubleClickIsAPress) {
    // Windows sends the double-click message in place of the second button-down, so it has to
    // count as a press or that press would be lost. A move or a side button gives button 0 and is
    // neither press nor release.
    struct Case {
        UINT message;
        CButtonState button;
        bool press, release;
    } cases[] = {
        {WM_LBUTTONDOWN, kLButton, true, false},   {WM_LBUTTONUP, kLButton, false, true},
        {WM_LBUTTONDBLCLK, kLButton, true, false}, {WM_RBUTTONDOWN, kRButton, true, false},
        {WM_RBUTTONUP, kRButton, false, true},     {WM_RBUTTONDBLCLK, kRButton, true, false},
        {WM_MBUTTONDOWN, kMButton, true, false},   {WM_MBUTTONUP, kMButton, false, true},
        {WM_MBUTTONDBLCLK, kMButton, true, false}, {WM_MOUSEMOVE, 0, false, false},
        {WM_XBUTTONDOWN, 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Win32Input::buttonOfMessage(c.message), c.button) << c.message;
        EXPECT_EQ(Win32Input::isPress(c.message), c.press) << c.message;
        EXPECT_EQ(Win32Input::isRelease(c.message), c.release) << c.message;
    }
}

TEST(Win32Input, WheelDeltasCountInNotches) {
    // WHEEL_DELTA is 120, so -360 gives -3 and 30 gives 0.25. These values are exact as floats,
    // which is why plain equality will do.
    EXPECT_EQ(Win32Input::wheelDistance(WHEEL_DELTA), 1.0f);
    EXPECT_EQ(Win32Input::wheelDistance(-3 * WHEEL_DELTA), -3.0f);
    // Fine-grained wheels send parts of a notch.
    EXPECT_EQ(Win32Input::wheelDistance(WHEEL_DELTA / 4), 0.25f);
}

TEST(Win32Input, VirtualKeysBecomeNamedKeysOrNothing) {
    // The arguments are Shift, Control and Alt in that order; the table below shows Shift as 1 and
    // Control as 8.
    const unsigned char shift = Win32Input::keyModifiers(true, false, false);
    const unsigned char control = Win32Input::keyModifiers(false, true, false);
    // Windows reports AltGr as Control and Alt together. Such a key may type a character of the
    // layout, so 'Q' is refused here, unlike a letter under Control alone.
    const unsigned char altGr = Win32Input::keyModifiers(false, true, true);
    // Under Control a letter comes back in lower case: virtual key 'A' is 65 and gives 97. Space
    // fills both fields, character 32 and key code 7.
    struct Case {
        unsigned virtualKey;
        unsigned char modifiers;
        const char* expected;
    } cases[] = {
        {VK_BACK, 0, "0 1 0"},
        {VK_TAB, shift, "0 2 1"},
        {VK_RETURN, 0, "0 4 0"},
        {VK_ESCAPE, 0, "0 6 0"},
        {VK_SPACE, 0, "32 7 0"},
        {VK_PRIOR, 0, "0 15 0"},
        {VK_NEXT, 0, "0 16 0"},
        {VK_END, 0, "0 9 0"},
        {VK_HOME, 0, "0 10 0"},
        {VK_LEFT, 0, "0 11 0"},
        {VK_UP, 0, "0 12 0"},
        {VK_RIGHT, 0, "0 13 0"},
        {VK_DOWN, 0, "0 14 0"},
        {VK_INSERT, 0, "0 21 0"},
        {VK_DELETE, control, "0 22 8"},
        {VK_F1, 0, "0 40 0"},
        {VK_F12, 0, "0 51 0"},
        {VK_SHIFT, shift, "0 54 1"},
        {VK_CONTROL, control, "0 55 8"},
        {VK_MENU, 0, "0 56 0"},
        {VK_NUMLOCK, 0, "0 52 0"},
        // Characters come through WM_CHAR, but under Control, which turns them into control bytes.
        {'A', 0, "none"},
        {'A', shift, "none"},
        {'A', control, "97 0 8"},
        {'7', control, "55 0 8"},
        {'Q', altGr, "none"},
        {VK_NUMPAD5, 0, "none"},
        {VK_OEM_PLUS, control, "none"},
    };
    for (const Case& c : cases) {
        // A fresh, zeroed key for each row, so a field the conversion leaves alone reads 0 and not
        // the previous row's value.
        VstKeyCode key{};
        const bool taken = Win32Input::keyOfVirtualKey(c.virtualKey, c.modifiers, key);
        EXPECT_EQ(keyText(taken, key), c.expected) << c.virtualKey;
    }
}

TEST(Win32Input, PrintableCharactersBecomeCharacterKeys) {
    const unsigned char alt = Win32Input::keyModifiers(false, false, true);
    EXPECT_EQ(alt, MODIFIER_ALTERNATE);
    // The modifier handed in comes back unchanged, hence the 2 in each accepted row. Code points
    // arrive whole here, even 0x1f3b5, which does not fit in 16 bits. A space accepted here as
    // well would be typed twice, since VK_SPACE already gives character 32.
    struct Case {
        std::uint32_t codePoint;
        const char* expected;
    } cases[] = {
        {'x', "120 0 2"},
        {'~', "126 0 2"},
        {0xe9, "233 0 2"},
        {0x20ac, "8364 0 2"},
        {0x1f3b5, "127925 0 2"},
        // The space comes with its key; control bytes, DEL, C1 controls and lone surrogates
        // are no characters.
        {' ', "none"},
        {'\r', "none"},
        {0x01, "none"},
        {0x7f, "none"},
        {0x85, "none"},
        {0xd800, "none"},
    };
    for (const Case& c : cases) {
        VstKeyCode key{};
        const bool taken = Win32Input::keyOfCharacter(c.codePoint, alt, key);
        EXPECT_EQ(keyText(taken, key), c.expected) << c.codePoint;
    }
}
