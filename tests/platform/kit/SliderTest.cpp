/*
 * Checks how sliders turn a value into a handle position, and pointer, wheel and modifier input
 * back into a value. Two helpers place a horizontal and a vertical slider with a set handle size
 * in a recorded frame, so travel is groove length minus handle size and results can be worked out
 * by hand. Drag tests send press, move and release in that order, and the recorder shows whether
 * begin and end calls match. Some tests build a slider without a frame and call it directly.
 */
#include "tests/platform/kit/KitControlRecorder.h"

#include "platform/kit/CHorizontalSlider.h"
#include "platform/kit/CSlider.h"
#include "platform/kit/CVerticalSlider.h"

#include "tests/support/FakeKitClock.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kTag = 4;

// A horizontal groove of 100 pixels over (20, 20, 120, 40) with a 10 x 20 handle: travel 90.
CHorizontalSlider* horizontal(RecordedFrame& f, std::int32_t style = kLeft) {
    auto* s = f.add(new CHorizontalSlider(CRect(20, 20, 120, 40), &f.recorder, kTag, CPoint(0, 0),
                                          100, nullptr, nullptr, CPoint(0, 0), style));
    s->setHandleSize(10, 20);
    return s;
}

// A vertical groove of 110 pixels over (0, 0, 20, 110) with a 20 x 10 handle: travel 100.
CVerticalSlider* vertical(RecordedFrame& f, std::int32_t style = kBottom) {
    auto* s = f.add(new CVerticalSlider(CRect(0, 0, 20, 110), &f.recorder, kTag, CPoint(0, 0), 110,
                                        nullptr, nullptr, CPoint(0, 0), style));
    s->setHandleSize(20, 10);
    return s;
}

TEST(CSlider, StylesPlaceTheHandleFromTheirValueZeroEnd) {
    FakeKitClock clock;
    RecordedFrame f;
    // For kRight, 67.5 is cut to 67, which gives 20 + 67 = 87. On the vertical groove 0.25 of 100
    // puts the top at 25 with kTop and, counted from the other end, at 75 with kBottom.
    struct {
        CSlider* slider;
        CRect expected;
    } cases[] = {
        // 0.25 of 90 is 22.5, truncated: left 20 + 22.
        {horizontal(f, kLeft), CRect(42, 20, 52, 40)},
        // Value 0 at the right: 0.75 of 90 from the left.
        {horizontal(f, kRight), CRect(87, 20, 97, 40)},
        {vertical(f, kTop), CRect(0, 25, 20, 35)},
        {vertical(f, kBottom), CRect(0, 75, 20, 85)},
    };
    for (auto& c : cases) {
        c.slider->setValue(0.25f);
        EXPECT_EQ(c.slider->handleRect(), c.expected) << c.slider->getStyle();
        EXPECT_EQ(c.slider->getRangeHandle(), c.slider->isHorizontal() ? 90 : 100);
    }
    // The helpers passed just the value-zero end; the orientation flag is added by the slider
    // classes themselves.
    EXPECT_EQ(cases[0].slider->getStyle(), kLeft | kHorizontal);
    EXPECT_EQ(cases[3].slider->getStyle(), kBottom | kVertical);
    EXPECT_TRUE(cases[0].slider->isTypeOf("CSlider"));
    EXPECT_FALSE(cases[0].slider->isTypeOf("CVerticalSlider"));
}

TEST(CSlider, TheFirstFormTakesTheLeadingEdgesFirstAndLastPosition) {
    // As a fader 100 high: the handle's top from 74 (value 0) to 10 (value 1), a handle size
    // for the mouse apart from any bitmap.
    CSlider slider(CRect(5, 200, 25, 300), nullptr, 0, 10, 74, nullptr, nullptr, CPoint(0, 0),
                   kVertical | kBottom);
    slider.setHandleSize(20, 40);
    EXPECT_EQ(slider.getRangeHandle(), 64);
    EXPECT_EQ(slider.getHandleHeight(), 40);
    slider.setValue(0.0f);
    // The top is 200 + 74 = 274 and the handle's height of 40 takes it to 314, past the control's
    // bottom at 300: the rectangle is not cut to the control.
    EXPECT_EQ(slider.handleRect(), CRect(5, 274, 25, 314));
    slider.setValue(1.0f);
    EXPECT_EQ(slider.handleRect(), CRect(5, 210, 25, 250));
    // The first form's travel does not depend on the handle's size.
    slider.setHandleSize(20, 16);
    EXPECT_EQ(slider.getRangeHandle(), 64);
}

TEST(CSlider, WithoutFreeClickADragStartsOnlyOnTheHandleAndKeepsTheGrabOffset) {
    FakeKitClock clock;
    RecordedFrame f;
    CHorizontalSlider* s = horizontal(f);
    s->setFreeClick(false);
    // Beside the handle (which lies over 20 .. 29): nothing at all.
    f.press(60, 30);
    f.move(90, 30);
    f.release(90, 30);
    EXPECT_EQ(s->getValue(), 0.0f);
    EXPECT_TRUE(f.recorder.calls.empty());
    // Taken 5 pixels into the handle: the press alone changes nothing.
    clock.advance(1000);
    f.press(25, 30);
    EXPECT_EQ(s->getValue(), 0.0f);
    f.move(70, 30); // leading edge at 70 - 5 - 20 = 45 of 90
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    // 200 - 5 - 20 = 175 lies beyond the travel of 90, so the value stops at 1.
    f.move(200, 30);
    EXPECT_EQ(s->getValue(), 1.0f);
    f.release(200, 30);
    EXPECT_EQ(f.recorder.calls,
              (std::vector<std::string>{"begin 4", "value 4 0.500", "value 4 1.000", "end 4"}));
}

TEST(CSlider, WithFreeClickTheHandleCentreJumpsToThePointer) {
    FakeKitClock clock;
    RecordedFrame f;
    CHorizontalSlider* s = horizontal(f);
    f.press(65, 30); // leading edge 65 - 5 - 20 = 40
    EXPECT_FLOAT_EQ(s->getValue(), 40.0f / 90.0f);
    f.release(65, 30);
    EXPECT_TRUE(f.recorder.balanced());
}

TEST(CSlider, AVerticalDragUpRaisesTheValueFromTheBottom) {
    FakeKitClock clock;
    RecordedFrame f;
    CVerticalSlider* s = vertical(f);
    s->setFreeClick(false);
    f.press(10, 105); // handle over 100 .. 109, grabbed 5 into it
    f.move(10, 55);   // top at 50: half way
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    f.release(10, 55);
    EXPECT_TRUE(f.recorder.balanced());
}

TEST(CSlider, ShiftDragsTenTimesFinerWithoutAJump) {
    FakeKitClock clock;
    RecordedFrame f;
    CHorizontalSlider* s = horizontal(f);
    // With Shift held, a press away from the handle leaves the value alone, where a free click
    // would otherwise make it jump.
    f.press(100, 30, kLButton | kShift);
    EXPECT_EQ(s->getValue(), 0.0f);
    f.move(190, 30, kLButton | kShift); // 90 pixels move the edge 9
    EXPECT_FLOAT_EQ(s->getValue(), 0.1f);
    // Shift let go: the handle stays held where the pointer is now.
    f.move(190, 30, kLButton);
    EXPECT_FLOAT_EQ(s->getValue(), 0.1f);
    // Nine pixels at full rate take the edge from 9 to 18 of 90. Measuring from the first press
    // instead would make the value jump as soon as Shift is let go.
    f.move(199, 30, kLButton);
    EXPECT_FLOAT_EQ(s->getValue(), 0.2f);
    f.release(199, 30);
    EXPECT_TRUE(f.recorder.balanced());
}

TEST(CSlider, TheWheelStepsAndTheDefaultComesBackWithControlClick) {
    FakeKitClock clock;
    RecordedFrame f;
    CHorizontalSlider* s = horizontal(f);
    s->setWheelInc(0.01f);
    EXPECT_TRUE(f.frame.dispatchWheel(CPoint(50, 30), kMouseWheelAxisY, 3.0f, 0));
    EXPECT_NEAR(s->getValue(), 0.03f, 1e-6f);
    // Shift cuts the step to a tenth: 10 turns of 0.01 add 0.01 instead of 0.1.
    EXPECT_TRUE(f.frame.dispatchWheel(CPoint(50, 30), kMouseWheelAxisY, 10.0f, kShift));
    EXPECT_NEAR(s->getValue(), 0.04f, 1e-6f);
    s->setDefaultValue(0.75f);
    f.press(50, 30, kLButton | kControl);
    f.release(50, 30);
    EXPECT_EQ(s->getValue(), 0.75f);
    EXPECT_TRUE(f.recorder.balanced());
    // The two wheel turns and the control click each make a gesture of their own.
    EXPECT_EQ(f.recorder.count("begin"), 3);
}

TEST(CSlider, AGrooveShorterThanItsHandleHasNoTravel) {
    CSlider slider(CRect(0, 0, 10, 10), nullptr, 0, CPoint(0, 0), 5, nullptr, nullptr);
    slider.setHandleSize(8, 8);
    // 5 - 8 would be -3, but travel is held at 0. The drag below must then cope with a travel that
    // cannot serve as a divisor and leave the value at 0.
    EXPECT_EQ(slider.getRangeHandle(), 0);
    CPoint where(2, 2);
    slider.onMouseDown(where, kLButton);
    where.x = 9;
    slider.onMouseMoved(where, kLButton);
    EXPECT_EQ(slider.getValue(), 0.0f);
    slider.onMouseUp(where, kLButton);
}

} // namespace

namespace {

TEST(CSlider, ExtremeLayoutNumbersNeitherOverflowNorLeaveTheRange) {
    const std::int32_t big = 2147483647;
    // The literal 2147483648 does not fit in 32 signed bits, so the lowest value is written as a
    // subtraction.
    const std::int32_t small = -2147483647 - 1;
    // Width and height of this rectangle are 4294967295, which a signed 32-bit difference of its
    // edges cannot hold.
    CSlider first(CRect(small, small, big, big), nullptr, 0, small, big, nullptr, nullptr,
                  CPoint(big, big), kVertical | kBottom);
    CSlider second(CRect(0, 0, 20, 20), nullptr, 0, CPoint(big, small), small, nullptr, nullptr,
                   CPoint(0, 0), kHorizontal);
    second.setHandleSize(big, big);
    for (CSlider* s : {&first, &second}) {
        for (const float v : {0.0f, 0.5f, 1.0f}) {
            s->setValue(v);
            const CRect handle = s->handleRect();
            // Exact places are left open here; the edges just must not cross, as they could if a
            // sum wrapped around.
            EXPECT_LE(handle.left, handle.right);
            EXPECT_LE(handle.top, handle.bottom);
        }
        CPoint where(big, small);
        s->onMouseDown(where, kLButton);
        where(small, big);
        s->onMouseMoved(where, kLButton | kShift);
        s->onMouseMoved(where, kLButton);
        s->onMouseUp(where, kLButton);
        // NaN fails these comparisons too, so they would also catch a division of zero by zero.
        EXPECT_GE(s->getValue(), 0.0f);
        EXPECT_LE(s->getValue(), 1.0f);
    }
}

} // namespace
