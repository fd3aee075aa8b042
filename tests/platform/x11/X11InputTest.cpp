/*
 * Checks how X button numbers, state masks and keysyms turn into the kit's button bits, wheel axes
 * and key codes. The functions under test take plain values, so no display or window is opened.
 * Each table row holds an input with its expected result, and the loops add the input to the
 * failure message so that the row can be found.
 */
#include "platform/x11/X11Input.h"

#include <gtest/gtest.h>

// After GoogleTest, whose names X's macros (None) would otherwise replace.
#include <X11/X.h>
#include <X11/keysym.h>

namespace {

TEST(X11Input, ButtonsAndModifiersOfAnEventState) {
    struct Case {
        unsigned state;
        // buttonsOf reports buttons and modifiers together, modifiersOf the modifiers alone:
        // ShiftMask gives kShift from both, Button1Mask gives kLButton and 0.
        CButtonState buttons;
        CButtonState modifiers;
    };
    const Case cases[] = {
        {0, 0, 0},
        {Button1Mask, kLButton, 0},
        {Button2Mask, kMButton, 0},
        {Button3Mask, kRButton, 0},
        {ShiftMask, kShift, kShift},
        {ControlMask, kControl, kControl},
        {Mod1Mask, kAlt, kAlt},
        // Caps Lock, Num Lock (Mod2), Super (Mod4) and the wheel buttons are no kit bits.
        {LockMask | Mod2Mask | Mod4Mask | Button4Mask | Button5Mask, 0, 0},
        {Button1Mask | Button3Mask | ShiftMask | ControlMask | Mod1Mask,
         kLButton | kRButton | kShift | kControl | kAlt, kShift | kControl | kAlt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(X11Input::buttonsOf(c.state), c.buttons) << "state " << c.state;
        EXPECT_EQ(X11Input::modifiersOf(c.state), c.modifiers) << "state " << c.state;
    }
}

TEST(X11Input, PressedButtonsAndWheelButtons) {
    EXPECT_EQ(X11Input::buttonOf(1), kLButton);
    EXPECT_EQ(X11Input::buttonOf(2), kMButton);
    EXPECT_EQ(X11Input::buttonOf(3), kRButton);
    // X reports wheel turns as presses of buttons 4 to 7. These must not look like held buttons,
    // and neither must 8 and 9, which wheelOf refuses too.
    for (unsigned wheel = 4; wheel <= 9; ++wheel) EXPECT_EQ(X11Input::buttonOf(wheel), 0);

    struct Case {
        unsigned button;
        CMouseWheelAxis axis;
        float distance;
    };
    const Case wheels[] = {{4, kMouseWheelAxisY, 1.0f},
                           {5, kMouseWheelAxisY, -1.0f},
                           {6, kMouseWheelAxisX, -1.0f},
                           {7, kMouseWheelAxisX, 1.0f}};
    for (const Case& c : wheels) {
        CMouseWheelAxis axis = kMouseWheelAxisX;
        // No row expects 0, so a distance left unwritten fails.
        float distance = 0;
        ASSERT_TRUE(X11Input::wheelOf(c.button, axis, distance)) << c.button;
        EXPECT_EQ(axis, c.axis) << c.button;
        EXPECT_EQ(distance, c.distance) << c.button;
    }
    for (unsigned other : {0u, 1u, 2u, 3u, 8u, 9u}) {
        CMouseWheelAxis axis = kMouseWheelAxisY;
        float distance = 0;
        EXPECT_FALSE(X11Input::wheelOf(other, axis, distance)) << other;
    }
}

TEST(X11Input, KeysFromWhatXLookupStringFound) {
    struct Case {
        unsigned long keysym;
        const char* text;
        // An X key event carries the state from just before the event, so the row for XK_Shift_L
        // itself has 0 here and modifier 0.
        unsigned state;
        // Taken from the keysym where the text is of no use: XK_c with Control has the text 0x03
        // but must give 'c'. For a Unicode keysym it is the value less 0x01000000, so 0x010020ac
        // gives 0x20ac.
        std::int32_t character;
        // 0 for plain characters. Space is the one row with both a character and a virtual code.
        int virt;
        // A sum of bits: Shift 1, Alt 2, Control 8. All three held with XK_5 give 1 + 2 + 8 = 11;
        // Num Lock (Mod2Mask) adds nothing.
        int modifier;
    };
    const Case cases[] = {
        {XK_a, "a", 0, 'a', 0, 0},
        {XK_A, "A", ShiftMask, 'A', 0, 1},
        {XK_c, "\x03", ControlMask, 'c', 0, 8}, // Control makes a control byte of the text
        {XK_x, "x", Mod1Mask, 'x', 0, 2},
        {XK_5, "5", ShiftMask | ControlMask | Mod1Mask, '5', 0, 11},
        {XK_KP_5, "5", Mod2Mask, '5', 0, 0}, // keypad digits with Num Lock are characters
        {XK_KP_Decimal, ".", Mod2Mask, '.', 0, 0},
        {XK_eacute, "\xe9", 0, 0xe9, 0, 0},
        {0x010020ac, "", 0, 0x20ac, 0, 0}, // a Unicode keysym: the euro sign
        {XK_space, " ", 0, ' ', 7, 0},
        {XK_BackSpace, "\b", 0, 0, 1, 0},
        {XK_Tab, "\t", 0, 0, 2, 0},
        {XK_ISO_Left_Tab, "", ShiftMask, 0, 2, 1},
        {XK_Return, "\r", 0, 0, 4, 0},
        {XK_Escape, "\x1b", 0, 0, 6, 0},
        {XK_End, "", 0, 0, 9, 0},
        {XK_Home, "", 0, 0, 10, 0},
        {XK_Left, "", 0, 0, 11, 0},
        {XK_Up, "", 0, 0, 12, 0},
        {XK_Right, "", 0, 0, 13, 0},
        {XK_Down, "", 0, 0, 14, 0},
        {XK_Page_Up, "", 0, 0, 15, 0},
        {XK_Page_Down, "", 0, 0, 16, 0},
        {XK_KP_Enter, "\r", 0, 0, 19, 0},
        {XK_Insert, "", 0, 0, 21, 0},
        {XK_Delete, "\x7f", 0, 0, 22, 0},
        {XK_KP_Left, "", 0, 0, 11, 0}, // the keypad without Num Lock moves
        {XK_F1, "", 0, 0, 40, 0},
        {XK_F12, "", 0, 0, 51, 0},
        {XK_Shift_L, "", 0, 0, 54, 0},
        {XK_Control_R, "", 0, 0, 55, 0},
        {XK_Alt_L, "", 0, 0, 56, 0},
    };
    for (const Case& c : cases) {
        // Start values that no row expects, so a field that keyOf leaves unwritten fails the
        // comparison.
        VstKeyCode key{-1, 99, 99};
        const int length = static_cast<int>(std::char_traits<char>::length(c.text));
        ASSERT_TRUE(X11Input::keyOf(c.keysym, c.text, length, c.state, key)) << c.keysym;
        EXPECT_EQ(key.character, c.character) << c.keysym;
        EXPECT_EQ(key.virt, c.virt) << c.keysym;
        EXPECT_EQ(key.modifier, c.modifier) << c.keysym;
    }
}

TEST(X11Input, KeysWithoutCodeOrCharacterMeanNothing) {
    // No keysym at all, a dead accent and a Super key: each has neither a character nor a virtual
    // code, so keyOf must return false.
    for (unsigned long keysym :
         {static_cast<unsigned long>(NoSymbol), static_cast<unsigned long>(XK_dead_acute),
          static_cast<unsigned long>(XK_Super_L)}) {
        VstKeyCode key{};
        EXPECT_FALSE(X11Input::keyOf(keysym, "", 0, 0, key)) << keysym;
    }
}

} // namespace
