// The value field through synthetic events on a headless frame: drag, wheel, reset, the
// alternative display, text entry, hide flags and hover reports.

#include "editor/CEQText.h"
#include "gui/BitmapFont.h"
#include "tests/editor/CEQFieldTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using eqfield::FieldFixture;
using eqfield::kSelectedBand;

// The tag and the band differ on purpose: a hover report carries the band as its value under
// kSelectedBand, so 4.0 in the recorded calls can't be mistaken for this field's own tag 3.
constexpr std::int32_t kTag = 3;
constexpr std::int32_t kBand = 4;
// The field at (20, 30) .. (64, 43), as the band sheets have them.
const CRect kFieldRect(20, 30, 64, 43);
const CPoint kInside(40, 36);
// Past the field's right edge (64) and bottom edge (43), so a move here leaves the field and a
// press here lands elsewhere.
const CPoint kOutside(100, 70);

class CEQTextFixture : public FieldFixture {
protected:
    // Builds a field over kFieldRect with the fixture's editor as listener. The owning editor,
    // which supplies the display text and converts typed text, is a separate argument and may be
    // null; a hover tag of 0 turns the hover reports off.
    CEQText* makeField(std::int32_t style = CEQText::kStyleNumberUnit, bool withEditor = true,
                       std::int32_t hoverTag = kSelectedBand) {
        return place(new CEQText(kFieldRect, editor, kTag, glyphs(), withEditor ? editor : nullptr,
                                 hoverTag, kBand, style));
    }
};

// The parameter is set before the field exists, so the text checked here was fetched during
// construction and not by a later value change. 0.75 reads as "6.0 dB" and 0.5 as "0.0 dB" in the
// tests below.
TEST_F(CEQTextFixture, ConstructionShowsTheEditorsDisplayText) {
    setParam(kTag, 0.75f);
    CEQText* field = makeField();
    EXPECT_STREQ(field->getText(), "6.0 dB");
    EXPECT_EQ(field->getOwnTag(), kTag);
    EXPECT_EQ(field->getHoverTag(), kSelectedBand);
    EXPECT_EQ(field->getBand(), kBand);
    EXPECT_FALSE(field->isAlternative());
    EXPECT_EQ(field->getHideFlags(), 0);
    EXPECT_EQ(field->getListener(), editor);
    EXPECT_TRUE(field->isTypeOf("CEQText"));
    EXPECT_TRUE(field->isTypeOf("CTextEdit"));
    // Styles 1 and 2 narrow the space to the spacing alone.
    EXPECT_EQ(field->getTextFont()->getSpaceAdvance(), 0);
    EXPECT_EQ(makeField(CEQText::kStylePlain)->getTextFont()->getSpaceAdvance(), 3);
}

// A full range takes 400 pixels of vertical travel, up being more. Shift or the right button makes
// the drag ten times finer, and the result is clamped to 0..1.
TEST_F(CEQTextFixture, DragMovesFourHundredPixelsOverTheRange) {
    struct Case {
        const char* what;
        CButtonState buttons;
        float start;
        int dyPx;
        float expected;
    };
    // 200 px is 200 / 400 = 0.5 of the range, so 0.25 becomes 0.75; at a tenth of that, 0.05, it
    // becomes 0.30. The last two rows would reach 1.5 and -0.5 without the clamp.
    const Case cases[] = {
        {"200 up, left", kLButton, 0.25f, -200, 0.75f},
        {"200 down, left", kLButton, 0.75f, 200, 0.25f},
        {"200 up, Shift", kLButton | kShift, 0.25f, -200, 0.30f},
        {"200 up, right", kRButton, 0.25f, -200, 0.30f},
        {"stops at 1", kLButton, 0.75f, -300, 1.0f},
        {"stops at 0", kLButton, 0.25f, 300, 0.0f},
    };
    CEQText* field = makeField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setParam(kTag, c.start);
        // The 7 pixels sideways must not count: they would shift the result by 0.0175, far outside
        // the tolerance.
        drag(kInside, CPoint(kInside.x + 7, kInside.y + c.dyPx), c.buttons);
        EXPECT_NEAR(effect.getParameter(kTag), c.expected, 1e-5f);
        EXPECT_NEAR(field->getValue(), c.expected, 1e-5f);
    }
    // One gesture for each of the six cases, including those that run into a limit.
    EXPECT_EQ(countCalls("begin " + std::to_string(kTag)), 6);
    EXPECT_EQ(countCalls("end " + std::to_string(kTag)), 6);
    EXPECT_EQ(effect.depth, 0);
}

TEST_F(CEQTextFixture, DragHidesThePointerAndPutsItBackWhereItBegan) {
    makeField();
    setParam(kTag, 0.5f);
    // The pointer service keeps its own position, apart from the points in the mouse events. The
    // one it holds at the press is the one that must come back at the release, although it has
    // changed by then.
    pointer.position = CPoint(300, 400);
    press(kInside, kLButton);
    EXPECT_EQ(pointer.hides, 1);
    pointer.position = CPoint(300, 250);
    moveTo(CPoint(kInside.x, kInside.y - 40), kLButton);
    release(CPoint(kInside.x, kInside.y - 40), kLButton);
    EXPECT_EQ(pointer.shows, 1);
    ASSERT_FALSE(pointer.moves.empty());
    EXPECT_EQ(pointer.moves.back(), CPoint(300, 400));
    // 40 px up is 40 / 400 = 0.1 on top of 0.5; putting the pointer back must not add any travel
    // to that.
    EXPECT_NEAR(effect.getParameter(kTag), 0.6f, 1e-5f);
}

// The value moves by distance x increment / 100, and Shift divides that by ten.
TEST_F(CEQTextFixture, WheelStepsByAHundredthOfTheIncrement) {
    struct Case {
        const char* what;
        float increment;
        float distance;
        CButtonState buttons;
        float expected;
    };
    // From 0.5: 4 / 100 = 0.04 gives 0.54, with Shift 0.004 gives 0.504; one step down at 1 gives
    // 0.49; three steps at 0.1 add 3 x 0.001 and give 0.503.
    const Case cases[] = {
        {"Broad", 4.0f, 1.0f, 0, 0.54f},
        {"Broad, Shift", 4.0f, 1.0f, kShift, 0.504f},
        {"Normal, down", 1.0f, -1.0f, 0, 0.49f},
        {"Fine, three steps", 0.1f, 3.0f, 0, 0.503f},
    };
    CEQText* field = makeField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setParam(kTag, 0.5f);
        field->setWheelInc(c.increment);
        EXPECT_TRUE(wheel(kInside, c.distance, c.buttons));
        EXPECT_NEAR(effect.getParameter(kTag), c.expected, 1e-6f);
    }
    // Each step inside its own edit gesture.
    EXPECT_EQ(countCalls("begin " + std::to_string(kTag)), 4);
    EXPECT_EQ(countCalls("end " + std::to_string(kTag)), 4);
}

TEST_F(CEQTextFixture, WheelIsRefusedOutsideHiddenOrDisabled) {
    CEQText* field = makeField();
    setParam(kTag, 0.5f);
    field->setWheelInc(4.0f);
    // The rectangle's right and bottom count as inside here, so (64, 43) is accepted and one pixel
    // further right, 65, is refused.
    CPoint edge(kFieldRect.right, kFieldRect.bottom);
    // The edges count as inside.
    EXPECT_TRUE(field->onWheel(edge, 1.0f, 0));
    EXPECT_NEAR(field->getValue(), 0.54f, 1e-6f);
    CPoint beyond(kFieldRect.right + 1, kFieldRect.top);
    EXPECT_FALSE(field->onWheel(beyond, 1.0f, 0));
    field->setHideFlags(CEQText::kHiddenAlways);
    EXPECT_FALSE(field->onWheel(kInside, 1.0f, 0));
    // The flags are cleared before the mouse is disabled, so that the next refusal can only come
    // from the disabled mouse.
    field->setHideFlags(0);
    field->setMouseEnabled(false);
    EXPECT_FALSE(field->onWheel(kInside, 1.0f, 0));
    EXPECT_NEAR(field->getValue(), 0.54f, 1e-6f);
}

// The reset is a complete edit within the press itself: one begin, and the depth is back at 0
// before any release is sent.
TEST_F(CEQTextFixture, AltOrControlClickResetsToTheDefault) {
    for (const CButtonState modifier : {kAlt, kControl}) {
        CEQText* field = makeField();
        field->setDefaultValue(0.5f);
        setParam(kTag, 0.9f);
        // The recorded calls pile up over both passes, so the count is compared with the one just
        // before the press.
        const int begins = countCalls("begin");
        press(kInside, kLButton | modifier);
        EXPECT_FLOAT_EQ(effect.getParameter(kTag), 0.5f);
        EXPECT_EQ(countCalls("begin"), begins + 1);
        EXPECT_EQ(effect.depth, 0);
        // Both passes use the same rectangle, so the old field has to go before the next one is
        // placed there.
        frame()->removeView(field);
        editor->rescanControls();
    }
}

// The alternative text is "N" and the value in hundredths. The toggle changes only the display and
// leaves no edit open; drags and wheel steps then go on writing the text in the display chosen.
TEST_F(CEQTextFixture, ShiftControlClickTogglesTheAlternativeDisplayThatLaterStepsKeep) {
    CEQText* field = makeField();
    setParam(kTag, 0.5f);
    press(kInside, kLButton | kShift | kControl);
    EXPECT_TRUE(field->isAlternative());
    EXPECT_STREQ(field->getText(), "N50");
    EXPECT_EQ(effect.depth, 0);
    // 40 px up takes 0.5 to 0.6, hence "N60"; the wheel step of 1 / 100 then gives 0.61, "N61",
    // which reads "2.6 dB" once the display is switched back.
    drag(kInside, CPoint(kInside.x, kInside.y - 40), kLButton);
    EXPECT_STREQ(field->getText(), "N60");
    field->setWheelInc(1.0f);
    wheel(kInside, 1.0f);
    EXPECT_STREQ(field->getText(), "N61");
    press(kInside, kLButton | kShift | kControl);
    EXPECT_FALSE(field->isAlternative());
    EXPECT_STREQ(field->getText(), "2.6 dB");
}

TEST_F(CEQTextFixture, DoubleClickOpensTheBoxWithTheNumberAndReturnConvertsOnce) {
    CEQText* field = makeField();
    setParam(kTag, 0.5f);
    press(kInside, kLButton | kShift | kControl);
    ASSERT_TRUE(field->isAlternative());
    doubleClick(kInside);
    ASSERT_TRUE(field->isEntryOpen());
    EXPECT_EQ(frame()->getFocusView(), field);
    // The box starts from the normal text even though the field shows "N50".
    EXPECT_EQ(field->getEntryText(), "0.0 dB");
    // One backspace for each of the six characters of "0.0 dB", so that only the typed number is
    // converted.
    for (int i = 0; i < 6; ++i) key(VKEY_BACK);
    type("0.25");
    key(VKEY_RETURN);
    EXPECT_FALSE(field->isEntryOpen());
    // Return also closes the box and gives up the focus; that must not lead to a second
    // conversion.
    ASSERT_EQ(editor->conversions.size(), 1u);
    EXPECT_EQ(editor->conversions[0].tag, kTag);
    EXPECT_EQ(editor->conversions[0].text, "0.25");
    // The alternative display decides how the typed text is read: the flag passed to the editor is
    // set because the field was showing "N50".
    EXPECT_TRUE(editor->conversions[0].asNote);
    EXPECT_FLOAT_EQ(effect.getParameter(kTag), 0.25f);
    // The display follows the new value in the display chosen.
    EXPECT_STREQ(field->getText(), "N25");
    EXPECT_EQ(effect.depth, 0);
}

// Only Return takes over what was typed. Both other ways out must leave the parameter at 0.5 and
// the editor unasked.
TEST_F(CEQTextFixture, FocusLostOrEscapeRestoresThePreviousTextAndConvertsNothing) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "click elsewhere");
        CEQText* field = makeField();
        setParam(kTag, 0.5f);
        doubleClick(kInside);
        ASSERT_TRUE(field->isEntryOpen());
        type("99");
        if (escape)
            key(VKEY_ESCAPE);
        else
            press(kOutside, kLButton);
        EXPECT_FALSE(field->isEntryOpen());
        EXPECT_STREQ(field->getText(), "0.0 dB");
        EXPECT_TRUE(editor->conversions.empty());
        EXPECT_FLOAT_EQ(effect.getParameter(kTag), 0.5f);
        EXPECT_EQ(effect.depth, 0);
        frame()->removeView(field);
        editor->rescanControls();
    }
}

// With no owning editor the text is free: it is neither fetched from the value nor converted on
// Return, but kept as typed and announced to the listener.
TEST_F(CEQTextFixture, FieldWithoutEditorNotifiesOnReturnWithoutConversion) {
    eqfield::FieldEditor* noEditor = nullptr;
    CEQText* field = place(
        new CEQText(kFieldRect, editor, kTag, glyphs(), noEditor, 0, 0, CEQText::kStylePlain));
    field->setText("Old Name");
    field->setValue(0.9f);
    // Without an editor the text never follows the value.
    EXPECT_STREQ(field->getText(), "Old Name");
    // Drawn, so the press before the double-click has nothing new to report.
    paint();
    doubleClick(kInside);
    ASSERT_TRUE(field->isEntryOpen());
    EXPECT_EQ(field->getEntryText(), "Old Name");
    // Moves the caret behind the existing name, so that "2" is appended to it.
    key(VKEY_END);
    type("2");
    key(VKEY_RETURN);
    EXPECT_TRUE(editor->conversions.empty());
    EXPECT_STREQ(field->getText(), "Old Name2");
    // The listener heard the field once (the editor base passes it on as an automated value).
    EXPECT_EQ(countCalls("automate 3 "), 1);
    EXPECT_EQ(effect.depth, 0);
}

TEST_F(CEQTextFixture, FieldWithoutEditorKeepsItsTextWhenTheBoxLosesTheFocus) {
    eqfield::FieldEditor* noEditor = nullptr;
    CEQText* field = place(
        new CEQText(kFieldRect, editor, kTag, glyphs(), noEditor, 0, 0, CEQText::kStylePlain));
    field->setText("Old Name");
    paint();
    doubleClick(kInside);
    ASSERT_TRUE(field->isEntryOpen());
    type(" typed");
    press(kOutside, kLButton);
    EXPECT_FALSE(field->isEntryOpen());
    EXPECT_STREQ(field->getText(), "Old Name");
    EXPECT_EQ(countCalls("automate 3 "), 0);
    EXPECT_EQ(effect.depth, 0);
}

// Hovering reports under the hover tag, with the band on entering and -1 on leaving. The field's
// own tag and value must be intact afterwards, or later edits would go to the wrong parameter.
TEST_F(CEQTextFixture, HoverReportsTheBandThenMinusOneAndKeepsTagAndValue) {
    CEQText* field = makeField();
    setParam(kTag, 0.3f);
    moveTo(kInside, 0);
    moveTo(kOutside, 0);
    EXPECT_EQ(automated(kSelectedBand), (std::vector<float>{4.0f, -1.0f}));
    EXPECT_EQ(field->getTag(), kTag);
    EXPECT_FLOAT_EQ(field->getValue(), 0.3f);
    // A press reports again, the release reports -1 while the pointer stays over the field.
    moveTo(kInside, 0);
    press(kInside, kLButton);
    release(kInside, kLButton);
    EXPECT_EQ(automated(kSelectedBand), (std::vector<float>{4.0f, -1.0f, 4.0f, 4.0f, -1.0f}));
    // No hover tag, no reports.
    effect.calls.clear();
    frame()->removeView(field);
    makeField(CEQText::kStyleNumberUnit, true, 0);
    moveTo(kInside, 0);
    moveTo(kOutside, 0);
    EXPECT_TRUE(automated(kSelectedBand).empty());
}

TEST_F(CEQTextFixture, HideFlagsTwoIgnorePressesAndStayHiddenWhileHovered) {
    CEQText* field = makeField();
    field->setHideFlags(CEQText::kHiddenAlways);
    setParam(kTag, 0.5f);
    CPoint at = kInside;
    // Called directly to see the return value; the frame's route, with its capture, is tried
    // below.
    EXPECT_EQ(field->onMouseDown(at, kLButton), kMouseEventNotHandled);
    // The refused press captures nothing: the moves with the button held reach the field as
    // moves over it, and change nothing.
    press(kInside, kLButton);
    moveTo(CPoint(kInside.x, kInside.y + 4), kLButton);
    moveTo(CPoint(kInside.x, kInside.y - 4), kLButton);
    release(CPoint(kInside.x, kInside.y - 4), kLButton);
    // A plain hover must not reveal the field either: kHiddenAlways has no exception for the
    // pointer being over it.
    moveTo(kInside, 0);
    EXPECT_TRUE(field->isHidden());
    EXPECT_FLOAT_EQ(effect.getParameter(kTag), 0.5f);
    EXPECT_EQ(countCalls("begin"), 0);
}

TEST_F(CEQTextFixture, HideFlagsFiveShowWhileHoveredAndHideOnLeavingUnlessAButtonIsHeld) {
    CEQText* field = makeField();
    // Together these make 5: hidden at the moment, but revealed while the pointer is over the
    // field.
    field->setHideFlags(CEQText::kHiddenNow | CEQText::kShownWhileHovered);
    ASSERT_TRUE(field->isHidden());
    moveTo(kInside, 0);
    EXPECT_FALSE(field->isHidden());
    moveTo(kOutside, 0);
    EXPECT_TRUE(field->isHidden());
    // Leaving with a button held keeps it shown.
    moveTo(kInside, 0);
    // The exit is sent straight to the field so that it carries the held button; the same call
    // without a button then hides the field.
    CPoint out = kOutside;
    field->onMouseExited(out, kLButton);
    EXPECT_FALSE(field->isHidden());
    field->onMouseExited(out, 0);
    EXPECT_TRUE(field->isHidden());
    // Shown by the hover, a press drags as on any field.
    moveTo(kOutside, 0);
    moveTo(kInside, 0);
    setParam(kTag, 0.5f);
    drag(kInside, CPoint(kInside.x, kInside.y - 40), kLButton);
    EXPECT_NEAR(effect.getParameter(kTag), 0.6f, 1e-5f);
}

// The two refusals return different results, and neither may open an edit.
TEST_F(CEQTextFixture, AppleAndMiddlePressesAreNotTaken) {
    CEQText* field = makeField();
    CPoint at = kInside;
    EXPECT_EQ(field->onMouseDown(at, kLButton | kApple), kMouseEventNotImplemented);
    EXPECT_EQ(field->onMouseDown(at, kMButton), kMouseEventNotHandled);
    EXPECT_EQ(countCalls("begin"), 0);
}

TEST_F(CEQTextFixture, PressInsideAnOpenBoxPlacesTheCaretWithoutDragging) {
    CEQText* field = makeField();
    setParam(kTag, 0.5f);
    doubleClick(kInside);
    ASSERT_TRUE(field->isEntryOpen());
    // Counted after the double-click, since its own presses may already have opened and closed
    // gestures.
    const int begins = countCalls("begin");
    press(kInside, kLButton);
    // As a drag, 100 px up would add 0.25 and give 0.75; the parameter has to stay at 0.5.
    moveTo(CPoint(kInside.x, kInside.y - 100), kLButton);
    release(CPoint(kInside.x, kInside.y - 100), kLButton);
    EXPECT_TRUE(field->isEntryOpen());
    EXPECT_EQ(countCalls("begin"), begins);
    EXPECT_FLOAT_EQ(effect.getParameter(kTag), 0.5f);
    key(VKEY_ESCAPE);
    EXPECT_EQ(effect.depth, 0);
}

// No release ever arrives here, so the removal itself has to end the edit, show the pointer and
// give up the mouse capture.
TEST_F(CEQTextFixture, FieldTakenAwayMidDragEndsTheGestureAndShowsThePointer) {
    CEQText* field = makeField();
    setParam(kTag, 0.5f);
    press(kInside, kLButton);
    moveTo(CPoint(kInside.x, kInside.y - 40), kLButton);
    ASSERT_EQ(pointer.hides, 1);
    // From here on the checks go through the frame, the pointer and the effect; the removed field
    // is not touched again.
    frame()->removeView(field);
    editor->rescanControls();
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_EQ(effect.depth, 0);
    EXPECT_FALSE(frame()->isMouseCaptured());
    // The 0.1 dragged so far is kept, not rolled back.
    EXPECT_NEAR(effect.getParameter(kTag), 0.6f, 1e-5f);
}

// The alternative display, hide flags and default are changed first, so that a copy which merely
// starts afresh from the constructor's arguments would show up.
TEST_F(CEQTextFixture, CopyKeepsWhatTheFieldShows) {
    CEQText* field = makeField();
    setParam(kTag, 0.5f);
    press(kInside, kLButton | kShift | kControl);
    field->setHideFlags(CEQText::kShownWhileHovered);
    field->setDefaultValue(0.25f);
    CView* copy = field->newCopy();
    // newCopy returns a plain CView, so the cast proves that the copy is of the field's own class
    // and not a base.
    auto* text = dynamic_cast<CEQText*>(copy);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isAlternative());
    EXPECT_EQ(text->getHideFlags(), CEQText::kShownWhileHovered);
    EXPECT_FLOAT_EQ(text->getValue(), 0.5f);
    EXPECT_FLOAT_EQ(text->getDefaultValue(), 0.25f);
    EXPECT_STREQ(text->getText(), field->getText());
    EXPECT_EQ(text->getViewSize(), field->getViewSize());
    // The copy was never added to a frame, so the test gives up its reference itself.
    copy->forget();
}

} // namespace
