/*
 * Turns knobs by drag, wheel and angle and checks both the value and the calls they report. Most
 * tests send events through a RecordedFrame, whose recorder is the knob's listener and also
 * supplies the knob mode; the drawing and extreme-size tests use a bare knob without a frame. The
 * cases of a table that drives the pointer get a fresh clock, frame and knob, so no gesture
 * carries over.
 */
#include "tests/platform/kit/KitControlRecorder.h"

#include "platform/kit/CAnimKnob.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/CKnob.h"

#include "tests/support/FakeKitClock.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kTag = 7;

// All four moves are sent. A shorter path repeats its last point, which changes nothing; entries
// left out would be zero and drag the pointer to 0,0.
struct KnobCase {
    const char* what;
    float zoom;
    // Pointer moves after the press at (30, 30); Shift held on the moves flagged.
    struct Move {
        CCoord x, y;
        bool shift;
    } moves[4];
    float expected;
};

// Cases start at 0.5, and up and right both add. Up 20 gives 20 / 200 = 0.1, so 0.6; 10 to the
// right adds 0.05, so 0.65; down 40 takes off 0.2, so 0.3. With Shift and zoom 10, 30 pixels give
// 30 / 200 / 10 = 0.015.
TEST(CKnob, LinearDragMovesTheRangeOver200PixelsAndShiftDividesByTheZoomFactor) {
    const KnobCase cases[] = {
        {"up 20", 1.5f, {{30, 10, false}, {30, 10, false}, {30, 10, false}, {30, 10, false}}, 0.6f},
        {"up 20, right 10",
         1.5f,
         {{30, 10, false}, {40, 10, false}, {40, 10, false}, {40, 10, false}},
         0.65f},
        {"down 40",
         1.5f,
         {{30, 70, false}, {30, 70, false}, {30, 70, false}, {30, 70, false}},
         0.3f},
        // Shift taken mid-drag starts a fine leg at the pointer: 30 px / 200 / 1.5 = 0.1.
        {"shift leg",
         1.5f,
         {{30, 10, false}, {30, 10, true}, {30, -20, true}, {30, -20, true}},
         0.7f},
        {"shift zoom 10",
         10.0f,
         {{30, 30, true}, {30, 0, true}, {30, 0, true}, {30, 0, true}},
         0.515f},
        // Shift let go again: the plain leg starts where the fine one ended (0.515 + 0.1).
        {"shift and back",
         10.0f,
         {{30, 30, true}, {30, 0, true}, {30, 0, false}, {30, -20, false}},
         0.615f},
        {"clamped at 1",
         1.5f,
         {{30, -400, false}, {30, -400, false}, {30, -400, false}, {30, -400, false}},
         1.0f},
    };
    for (const KnobCase& c : cases) {
        FakeKitClock clock;
        RecordedFrame f(kLinearMode);
        auto* knob = f.add(new CKnob(CRect(10, 10, 50, 50), &f.recorder, kTag, nullptr, nullptr));
        knob->setZoomFactor(c.zoom);
        knob->setValue(0.5f);
        knob->setDirty(false);
        f.press(30, 30);
        for (const auto& m : c.moves) f.move(m.x, m.y, kLButton | (m.shift ? kShift : 0));
        // Read before the release, which is sent at the press point and not where the pointer was
        // last.
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-5f) << c.what;
        f.release(30, 30);
        EXPECT_TRUE(f.recorder.balanced()) << c.what;
        EXPECT_EQ(f.recorder.count("begin"), 1) << c.what;
        // The end must come last: a value reported after it would fall outside the gesture.
        EXPECT_EQ(f.recorder.calls.back(), "end 7") << c.what;
    }
}

TEST(CKnob, EveryChangeReachesTheListenerInsideOneGesture) {
    FakeKitClock clock;
    RecordedFrame f(kLinearMode);
    auto* knob = f.add(new CKnob(CRect(10, 10, 50, 50), &f.recorder, kTag, nullptr, nullptr));
    // The knob starts at 0 and 200 pixels cover the range, so 10 pixels up give 0.05 and 20 give
    // 0.1, both measured from this press.
    f.press(30, 30);
    f.move(30, 20);
    f.move(30, 20); // no change, no notification
    f.move(30, 10);
    f.release(30, 10);
    EXPECT_EQ(f.recorder.calls,
              (std::vector<std::string>{"begin 7", "value 7 0.050", "value 7 0.100", "end 7"}));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.1f);
}

TEST(CKnob, TheWheelAddsTheStepATenthWithShiftInsideItsOwnGesture) {
    FakeKitClock clock;
    RecordedFrame f(kLinearMode);
    auto* knob = f.add(new CKnob(CRect(10, 10, 50, 50), &f.recorder, kTag, nullptr, nullptr));
    knob->setValue(0.5f);
    knob->setWheelInc(0.04f);
    EXPECT_TRUE(f.frame.dispatchWheel(CPoint(20, 20), kMouseWheelAxisY, 1.0f, 0));
    EXPECT_NEAR(knob->getValue(), 0.54f, 1e-6f);
    // -2 steps of 0.04, divided by ten for Shift, are -0.008: 0.54 becomes 0.532.
    EXPECT_TRUE(f.frame.dispatchWheel(CPoint(20, 20), kMouseWheelAxisY, -2.0f, kShift));
    EXPECT_NEAR(knob->getValue(), 0.532f, 1e-6f);
    // 100 steps would add 4, so the value stops at the end of the range.
    EXPECT_TRUE(f.frame.dispatchWheel(CPoint(20, 20), kMouseWheelAxisY, 100.0f, 0));
    EXPECT_EQ(knob->getValue(), 1.0f);
    // At the end nothing changes, so nothing is reported.
    EXPECT_TRUE(f.frame.dispatchWheel(CPoint(20, 20), kMouseWheelAxisY, 1.0f, 0));
    EXPECT_EQ(f.recorder.calls, (std::vector<std::string>{"begin 7", "value 7 0.540", "end 7",
                                                          "begin 7", "value 7 0.532", "end 7",
                                                          "begin 7", "value 7 1.000", "end 7"}));
    knob->setMouseEnabled(false);
    // Called on the knob itself, so the refusal is the knob's own answer and not that of the
    // frame's search for a view.
    EXPECT_FALSE(knob->onWheel(CPoint(20, 20), -1.0f, 0));
}

// The arc covers 270 degrees clockwise from lower left to lower right, and the value is the angle
// from its start over 270. Straight up is 135 / 270 = 0.5, and left is 45 / 270 = 1/6. The press
// alone sets the value; no move is sent.
TEST(CKnob, CircularModeFollowsThePointersAngle) {
    struct {
        CPoint where;
        float expected;
    } cases[] = {{{30, 12}, 0.5f},     // straight up
                 {{11, 49}, 0.0f},     // lower left, the start
                 {{49, 49}, 1.0f},     // lower right, the end
                 {{10, 30}, 1.0f / 6}, // left: 45 degrees into the arc
                 {{30, 49}, 0.0f}};    // below the centre, nearer the start (a tie goes to 0)
    for (const auto& c : cases) {
        FakeKitClock clock;
        RecordedFrame f(kCircularMode);
        auto* knob = f.add(new CKnob(CRect(10, 10, 50, 50), &f.recorder, kTag, nullptr, nullptr));
        f.press(c.where.x, c.where.y);
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-5f) << c.where.x << "," << c.where.y;
        f.release(c.where.x, c.where.y);
        EXPECT_TRUE(f.recorder.balanced());
    }
}

TEST(CKnob, ControlClickRestoresTheDefaultWithoutADrag) {
    FakeKitClock clock;
    RecordedFrame f(kLinearMode);
    auto* knob = f.add(new CKnob(CRect(10, 10, 50, 50), &f.recorder, kTag, nullptr, nullptr));
    knob->setDefaultValue(0.25f);
    knob->setValue(0.9f);
    knob->setDirty(false);
    f.press(30, 30, kLButton | kControl);
    // If the press had begun a drag, these 30 pixels would add 0.15 and report a second value.
    f.move(30, 0, kLButton | kControl);
    f.release(30, 0);
    EXPECT_EQ(knob->getValue(), 0.25f);
    EXPECT_EQ(f.recorder.calls, (std::vector<std::string>{"begin 7", "value 7 0.250", "end 7"}));
}

TEST(CKnob, ARightPressIsNotTaken) {
    FakeKitClock clock;
    RecordedFrame f(kLinearMode);
    auto* knob = f.add(new CKnob(CRect(10, 10, 50, 50), &f.recorder, kTag, nullptr, nullptr));
    CPoint where(30, 30);
    // The handler is called directly to see its own result. A press that is refused must not open
    // an edit either.
    EXPECT_EQ(knob->onMouseDown(where, kRButton), kMouseEventNotHandled);
    EXPECT_TRUE(f.recorder.calls.empty());
}

TEST(CKnob, TheHandleLineRunsFromTheCentreToTheArc) {
    CKnob knob(CRect(0, 0, 40, 40), nullptr, 0, nullptr, nullptr);
    // Half the width, 20, less the inset 4 leaves the radius 16.
    knob.setInsetValue(4);
    // Radius 16 around (20, 20).
    EXPECT_EQ(knob.valueToPoint(0.5f), CPoint(20, 4));
    // The ends lie at 45 degrees below the centre: 16 * 0.7071 = 11.31, so 20 - 11.31 rounds to 9
    // and 20 + 11.31 to 31.
    EXPECT_EQ(knob.valueToPoint(0.0f), CPoint(9, 31));
    EXPECT_EQ(knob.valueToPoint(1.0f), CPoint(31, 31));
    std::vector<std::uint8_t> pixels(40 * 40 * 4, 0);
    // 160 is the length of a row in bytes, 40 pixels of 4 bytes.
    CDrawContext context(pixels.data(), 40, 40, 160);
    knob.setValue(0.5f);
    knob.draw(&context);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 160 + x * 4)]; };
    for (int y = 5; y <= 20; ++y) EXPECT_EQ(at(20, y), 255) << y; // white line, blue byte
    // One row above the line's end at y = 4, so the pixel is still untouched.
    EXPECT_EQ(at(20, 3), 0);
    EXPECT_EQ(at(21, 10), 0x1C); // its shadow, one pixel to the right and below
}

// With 31 images the index runs from 0 to 30 and is the value times 30: 0.51 gives 15.3, so image
// 15. A value below the range shows image 0.
TEST(CAnimKnob, ShowsTheImageItsValueChooses) {
    CAnimKnob knob(CRect(0, 0, 30, 30), nullptr, 0, 31, 30, nullptr);
    EXPECT_EQ(knob.getNumSubPixmaps(), 31);
    EXPECT_EQ(knob.getHeightOfOneImage(), 30);
    const float values[] = {0.0f, 0.5f, 0.51f, 1.0f, -3.0f};
    const std::int32_t images[] = {0, 15, 15, 30, 0};
    for (int i = 0; i < 5; ++i) {
        knob.setValue(values[i]);
        EXPECT_EQ(knob.currentImage(), images[i]) << values[i];
    }
    // A derived control answers to the name of its base class as well as its own.
    EXPECT_TRUE(knob.isTypeOf("CKnob"));
    EXPECT_TRUE(knob.isTypeOf("CAnimKnob"));
}

} // namespace

namespace {

// The width is 2147483647 + 2147483648 = 4294967295, which does not fit in 32 bits. Signed
// overflow is undefined in C++, so sizes, centres and pointer distances need a wider type.
TEST(CKnob, AnExtremeRectangleNeitherOverflowsNorLeavesTheRange) {
    const std::int32_t big = 2147483647;
    // Written as a subtraction because 2147483648 is too large for an int literal, even with a
    // minus sign before it.
    const std::int32_t small = -2147483647 - 1;
    CKnob knob(CRect(small, small, big, big), nullptr, 0, nullptr, nullptr);
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 0);
    // The knob is far larger than these 4 x 4 pixels, so drawing depends on the context clipping
    // to its surface.
    CDrawContext context(pixels.data(), 4, 4, 16);
    for (const float v : {0.0f, 0.5f, 1.0f}) {
        knob.setValue(v);
        knob.draw(&context);
    }
    CPoint where(big, small);
    knob.onMouseDown(where, kLButton);
    where(small, big);
    knob.onMouseMoved(where, kLButton);
    knob.onMouseUp(where, kLButton);
    // A comparison with NaN is false, so these two checks also fail if the arithmetic yields NaN.
    EXPECT_GE(knob.getValue(), 0.0f);
    EXPECT_LE(knob.getValue(), 1.0f);
}

} // namespace
