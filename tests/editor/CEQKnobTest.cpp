// The band knob: the strip frame its value shows, its drags (linear, the right button ten times
// finer), the default on a double-click or Alt-click, the wheel and the hover reports, through
// synthetic events on a headless frame.

#include "editor/CEQKnob.h"
#include "gui/CDIB.h"
#include "platform/kit/CDrawContext.h"
#include "tests/editor/CEQFieldTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using eqfield::FieldFixture;
using eqfield::kSelectedBand;

constexpr std::int32_t kTag = 5;
constexpr std::int32_t kBand = 2;
// The knob is 30 x 30, the size of one strip frame, so a painted knob shows a whole frame. kCentre
// lies inside it; kOutside is off the knob but still within the 120 x 80 test frame.
const CRect kKnobRect(40, 20, 70, 50);
const CPoint kCentre(55, 35);
const CPoint kOutside(5, 70);

// A strip of 360 frames of 30 x 30 whose frame a is filled with (a mod 256, a / 256, 77).
CDIB* numberedStrip() {
    // The caller holds the reference made here and must forget it.
    auto* strip = new CDIB(CEQKnob::kFrameSizePx, CEQKnob::kFrameSizePx * CEQKnob::kFrameCount);
    for (int y = 0; y < strip->getHeight(); ++y)
        for (int x = 0; x < strip->getWidth(); ++x) {
            std::uint8_t* p = strip->pixels + y * strip->stride + 4 * x;
            const int frame = y / CEQKnob::kFrameSizePx;
            // 360 frames do not fit one byte, so the number is split over two channels: frame 293
            // is stored as 37 and 1.
            p[0] = static_cast<std::uint8_t>(frame & 255);
            p[1] = static_cast<std::uint8_t>(frame >> 8);
            p[2] = 77;
            p[3] = 255;
        }
    return strip;
}

class CEQKnobFixture : public FieldFixture {
protected:
    // Without a strip the knob uses the cached one. place() also rescans the editor's controls,
    // which a later setParam needs to reach the knob.
    CEQKnob* makeKnob(CDIB* strip = nullptr) {
        return place(new CEQKnob(kKnobRect, editor, kTag, 0, kBand, strip ? strip : knobStrip()));
    }
};

TEST(CEQKnobFrames, ValueChoosesTheStripFrame) {
    struct Case {
        float value;
        int frame;
    };
    // These frames fit 270 x (v - 0.5) cut toward zero, plus 360 when negative. 0.25 gives -67.5,
    // then -67, then 293; 0.499 gives -0.27 and stays on frame 0, while 0.496 gives -1.08 and
    // wraps to 359.
    const Case cases[] = {{0.0f, 225}, {0.5f, 0},   {1.0f, 135}, {0.25f, 293},
                          {0.75f, 67}, {0.501f, 0}, {0.499f, 0}, {0.496f, 359}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CEQKnob::frameForValue(c.value), c.frame);
    }
}

TEST_F(CEQKnobFixture, DrawShowsTheFrameOfTheValueAtTheKnobsRectangle) {
    CDIB* strip = numberedStrip();
    CEQKnob* knob = makeKnob(strip);
    // From here the strip lives on the knob's own reference, which the paints below depend on.
    strip->forget();
    for (const float value : {0.0f, 0.5f, 1.0f, 0.25f, 0.75f}) {
        SCOPED_TRACE(value);
        setParam(kTag, value);
        paint();
        const int frameNumber = CEQKnob::frameForValue(value);
        const surfaceprobe::Bytes expected = {frameNumber & 255, frameNumber >> 8, 77, 255};
        EXPECT_EQ(widgettest::backAt(*frame(), kKnobRect.left, kKnobRect.top), expected);
        // Right and bottom are exclusive. Checking opposite corners catches a strip offset that is
        // wrong by even one row, since one corner would then show a neighbouring frame.
        EXPECT_EQ(widgettest::backAt(*frame(), kKnobRect.right - 1, kKnobRect.bottom - 1),
                  expected);
        // Outside the knob, the frame's own background.
        EXPECT_EQ(widgettest::backAt(*frame(), kKnobRect.right, kKnobRect.top),
                  widgettest::patternAt(kKnobRect.right, kKnobRect.top));
        EXPECT_FALSE(knob->isDirty());
    }
}

TEST_F(CEQKnobFixture, ConstructionUsesTheHoverTag508AndAFineFactorOfTen) {
    // The 999 stands where makeKnob passes 0; the hover tag must come out as 508 regardless.
    CEQKnob* knob = place(new CEQKnob(kKnobRect, editor, kTag, 999, kBand, knobStrip()));
    EXPECT_EQ(knob->getHoverTag(), kSelectedBand);
    EXPECT_FLOAT_EQ(knob->getZoomFactor(), 10.0f);
    EXPECT_EQ(knob->getBackground(), nullptr);
    EXPECT_EQ(knob->getHandleBitmap(), nullptr);
    EXPECT_TRUE(knob->isTypeOf("CEQKnob"));
    EXPECT_TRUE(knob->isTypeOf("CKnob"));
}

TEST_F(CEQKnobFixture, LeftDragMovesTheRangeOverTwoHundredPixelsAndRightDragTenTimesFiner) {
    struct Case {
        const char* what;
        CButtonState buttons;
        int upPx;
        float expected;
    };
    // The full range takes 200 pixels, so 50 pixels change the value by 0.25. At a tenth of the
    // speed 100 pixels give 100 / 2000 = 0.05. The last case would reach 2.0 and is limited to 1.
    const Case cases[] = {
        {"left, 50 up", kLButton, 50, 0.75f},
        {"left, 50 down", kLButton, -50, 0.25f},
        {"right, 100 up", kRButton, 100, 0.55f},
        {"left with Shift, 100 up", kLButton | kShift, 100, 0.55f},
        {"left, past the top", kLButton, 300, 1.0f},
    };
    makeKnob();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setParam(kTag, 0.5f);
        // drag() moves the clock on a second before its press; otherwise repeated presses at the
        // centre could count as double-clicks and restore the default.
        drag(kCentre, CPoint(kCentre.x, kCentre.y - c.upPx), c.buttons);
        EXPECT_NEAR(effect.getParameter(kTag), c.expected, 1e-5f);
    }
    // One gesture per case. The prefix "begin 5" would also match "begin 508", so a gesture opened
    // on the hover tag would break this count too.
    EXPECT_EQ(countCalls("begin " + std::to_string(kTag)), 5);
    EXPECT_EQ(countCalls("end " + std::to_string(kTag)), 5);
    EXPECT_EQ(effect.depth, 0);
}

TEST_F(CEQKnobFixture, DragHidesThePointerAndRestoresItWhereItWas) {
    makeKnob();
    setParam(kTag, 0.5f);
    pointer.position = CPoint(500, 600);
    press(kCentre, kLButton);
    EXPECT_EQ(pointer.hides, 1);
    // The pointer service has its own position, separate from the event coordinates. It is changed
    // mid-drag so that the final check can tell the position at the press from the latest one.
    pointer.position = CPoint(500, 560);
    moveTo(CPoint(kCentre.x, kCentre.y - 40), kLButton);
    release(CPoint(kCentre.x, kCentre.y - 40), kLButton);
    EXPECT_EQ(pointer.shows, 1);
    ASSERT_FALSE(pointer.moves.empty());
    EXPECT_EQ(pointer.moves.back(), CPoint(500, 600));
}

TEST_F(CEQKnobFixture, DoubleClickAndAltClickRestoreTheDefault) {
    CEQKnob* knob = makeKnob();
    knob->setDefaultValue(0.5f);
    setParam(kTag, 0.9f);
    press(kCentre, kLButton | kAlt);
    EXPECT_FLOAT_EQ(effect.getParameter(kTag), 0.5f);
    // No release has been sent yet: the Alt press must open and close its gesture by itself.
    EXPECT_EQ(effect.depth, 0);

    setParam(kTag, 0.2f);
    // The first press of the pair is a drag that moves nothing.
    press(kCentre, kLButton);
    release(kCentre, kLButton);
    clock.advance(50);
    // Passing true keeps press() from advancing the clock, so only 50 ms separate the two presses.
    press(kCentre, kLButton, true);
    EXPECT_FLOAT_EQ(effect.getParameter(kTag), 0.5f);
    EXPECT_EQ(effect.depth, 0);
    EXPECT_EQ(pointer.hides, pointer.shows);
}

TEST_F(CEQKnobFixture, WheelStepsByAHundredthOfTheIncrement) {
    CEQKnob* knob = makeKnob();
    knob->setWheelInc(4.0f);
    setParam(kTag, 0.5f);
    EXPECT_TRUE(wheel(kCentre, 1.0f));
    // An increment of 4 means 4 / 100 = 0.04 per step; Shift makes it a tenth, 0.004, hence 0.544
    // below.
    EXPECT_NEAR(effect.getParameter(kTag), 0.54f, 1e-6f);
    EXPECT_TRUE(wheel(kCentre, 1.0f, kShift));
    EXPECT_NEAR(effect.getParameter(kTag), 0.544f, 1e-6f);
    EXPECT_EQ(countCalls("begin " + std::to_string(kTag)), 2);
    EXPECT_EQ(effect.depth, 0);
    CPoint beyond(kKnobRect.right + 1, kKnobRect.top);
    // Calling the knob directly tests its own bounds check, not the frame's routing.
    EXPECT_FALSE(knob->onWheel(beyond, 1.0f, 0));
}

TEST_F(CEQKnobFixture, HoverAndPressReportTheBandUnder508) {
    CEQKnob* knob = makeKnob();
    setParam(kTag, 0.4f);
    moveTo(kCentre, 0);
    moveTo(kOutside, 0);
    EXPECT_EQ(automated(kSelectedBand), (std::vector<float>{2.0f, -1.0f}));
    moveTo(kCentre, 0);
    press(kCentre, kLButton);
    release(kCentre, kLButton);
    // Re-entering sends band 2, the press sends it again, and a single -1 has followed by the end
    // of the release, although the pointer is still over the knob.
    EXPECT_EQ(automated(kSelectedBand), (std::vector<float>{2.0f, -1.0f, 2.0f, 2.0f, -1.0f}));
    // Reporting under another tag must leave the knob's own tag and value as they were.
    EXPECT_EQ(knob->getTag(), kTag);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.4f);
}

TEST_F(CEQKnobFixture, ApplePressIsNotTakenAndLostFocusShowsThePointer) {
    CEQKnob* knob = makeKnob();
    CPoint at = kCentre;
    EXPECT_EQ(knob->onMouseDown(at, kLButton | kApple), kMouseEventNotImplemented);
    // Hides the pointer without a drag, so the show counted below can only come from losing focus.
    knob->showMouse(false, true);
    ASSERT_EQ(pointer.hides, 1);
    knob->looseFocus();
    EXPECT_EQ(pointer.shows, 1);
}

TEST_F(CEQKnobFixture, KnobTakenAwayMidDragEndsTheGestureAndShowsThePointer) {
    CEQKnob* knob = makeKnob();
    setParam(kTag, 0.5f);
    press(kCentre, kRButton);
    moveTo(CPoint(kCentre.x, kCentre.y - 20), kRButton);
    ASSERT_EQ(pointer.hides, 1);
    // No release is ever sent, so removal alone has to close the gesture. The frame owned the
    // knob, so the test does not use its pointer afterwards.
    frame()->removeView(knob);
    editor->rescanControls();
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_EQ(effect.depth, 0);
    // The value reached before removal stays: 20 pixels at the fine rate are 20 / 2000 = 0.01.
    EXPECT_NEAR(effect.getParameter(kTag), 0.51f, 1e-5f);
}

TEST_F(CEQKnobFixture, CopyKeepsValueDefaultAndStrip) {
    CEQKnob* knob = makeKnob();
    setParam(kTag, 0.3f);
    knob->setDefaultValue(0.6f);
    CView* copy = knob->newCopy();
    auto* copied = dynamic_cast<CEQKnob*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->getValue(), 0.3f);
    EXPECT_FLOAT_EQ(copied->getDefaultValue(), 0.6f);
    // The strip is shared, not duplicated: both knobs point to the same bitmap.
    EXPECT_EQ(copied->getStrip(), knob->getStrip());
    EXPECT_EQ(copied->getBand(), kBand);
    // The copy was never placed on the frame, so the test has to release it.
    copy->forget();
}

} // namespace
