/*
 * Drives buttons with scripted presses, moves and releases, compares the sequence of edit calls
 * they make, and then checks which strip image their value selects. RecordedFrame passes the mouse
 * events to the control, and its recorder turns each begin, value and end into a line of text
 * carrying the tag. Comparing whole sequences catches a missing, doubled or misplaced call as well
 * as a wrong value.
 */
#include "tests/platform/kit/KitControlRecorder.h"
#include "tests/platform/kit/KitStripBitmap.h"

#include "platform/kit/CDrawContext.h"
#include "platform/kit/CKickButton.h"
#include "platform/kit/CMovieBitmap.h"
#include "platform/kit/CMovieButton.h"
#include "platform/kit/COnOffButton.h"

#include "tests/support/FakeKitClock.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;
constexpr std::int32_t kTag = 12;

TEST(CMovieButton, TheValueFollowsThePointerWhileHeldAndTheReleaseEndsTheEdit) {
    // For entry 0 the press sends 1, leaving the button sends the entry value 0 again, coming back
    // sends 1, and the release adds only the end.
    struct {
        float entry;
        Calls expected;
    } cases[] = {
        {0.0f, {"begin 12", "value 12 1.000", "value 12 0.000", "value 12 1.000", "end 12"}},
        {1.0f, {"begin 12", "value 12 0.000", "value 12 1.000", "value 12 0.000", "end 12"}},
        // An entry state between the limits toggles by 0.5 and comes back outside.
        {0.7f, {"begin 12", "value 12 0.000", "value 12 0.700", "value 12 0.000", "end 12"}},
        {0.3f, {"begin 12", "value 12 1.000", "value 12 0.300", "value 12 1.000", "end 12"}},
    };
    for (const auto& c : cases) {
        FakeKitClock clock;
        RecordedFrame f;
        auto* button = f.add(new CMovieButton(CRect(10, 10, 30, 30), &f.recorder, kTag, nullptr));
        button->setValue(c.entry);
        button->setDirty(false);
        f.press(15, 15);
        f.move(60, 60); // outside
        f.move(29, 29); // inside again
        f.move(28, 28); // no change, no report
        f.release(28, 28);
        EXPECT_EQ(f.recorder.calls, c.expected) << c.entry;
        // The button state is still the one from before the press, although the last value sent
        // was the toggled one.
        EXPECT_FLOAT_EQ(button->getButtonState(), c.entry);
    }
}

TEST(CMovieButton, ReleasedOutsideItKeepsTheEntryState) {
    FakeKitClock clock;
    RecordedFrame f;
    auto* button = f.add(new CMovieButton(CRect(10, 10, 30, 30), &f.recorder, kTag, 20, nullptr));
    EXPECT_EQ(button->getHeightOfOneImage(), 20);
    f.press(15, 15);
    // Leaving the button already takes the value back, so the release outside has only the end of
    // the gesture left to report.
    f.move(100, 15);
    f.release(100, 15);
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 12", "value 12 1.000", "value 12 0.000", "end 12"}));
    CPoint where(15, 15);
    EXPECT_EQ(button->onMouseDown(where, kRButton), kMouseEventNotHandled);
}

TEST(CKickButton, ReleasedOverItselfItSends1Then0InOneGesture) {
    FakeKitClock clock;
    RecordedFrame f;
    auto* kick = f.add(new CKickButton(CRect(10, 10, 30, 30), &f.recorder, kTag, 25, nullptr));
    EXPECT_EQ(kick->getHeightOfOneImage(), 25);
    f.press(15, 15);
    // Until the release the press shows only in isPressed, which follows the pointer out and in.
    // The release then sends begin, both values and end together, so the control rests at 0 again.
    EXPECT_TRUE(kick->isPressed());
    EXPECT_TRUE(f.recorder.calls.empty()); // nothing happens before the release
    f.move(100, 100);
    EXPECT_FALSE(kick->isPressed());
    f.move(20, 20);
    f.release(20, 20);
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 12", "value 12 1.000", "value 12 0.000", "end 12"}));
    EXPECT_EQ(kick->getValue(), 0.0f);
    EXPECT_FALSE(kick->isPressed());
}

TEST(CKickButton, ReleasedOutsideItDoesNothingAtAll) {
    FakeKitClock clock;
    RecordedFrame f;
    auto* kick = f.add(new CKickButton(CRect(10, 10, 30, 30), &f.recorder, kTag, nullptr));
    f.press(15, 15);
    f.move(31, 15);
    f.release(31, 15);
    // The gesture opens only with a release inside, so no begin was sent here that would need an
    // end.
    EXPECT_TRUE(f.recorder.calls.empty());
    EXPECT_EQ(kick->getValue(), 0.0f);
    // A right press is not taken.
    clock.advance(1000);
    f.press(15, 15, kRButton);
    f.release(15, 15, kRButton);
    EXPECT_TRUE(f.recorder.calls.empty());
}

TEST(COnOffButton, APressTogglesInsideOneGesture) {
    FakeKitClock clock;
    RecordedFrame f;
    auto* button = f.add(new COnOffButton(CRect(0, 0, 20, 20), &f.recorder, kTag, nullptr, 0));
    f.press(5, 5);
    f.release(5, 5);
    clock.advance(1000);
    f.press(5, 5);
    f.release(5, 5);
    // Each press and release makes one closed gesture holding a single value, and the second one
    // brings the button back to 0.
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 12", "value 12 1.000", "end 12", "begin 12",
                                       "value 12 0.000", "end 12"}));
    EXPECT_EQ(button->getValue(), 0.0f);
}

TEST(KitImageStrips, EachControlDrawsTheImageItsStateChooses) {
    auto* strip = new StripBitmap(5, 2, 2);
    std::vector<std::uint8_t> pixels(2 * 2 * 4, 0);
    CDrawContext context(pixels.data(), 2, 2, 8);
    // A pixel that nothing was drawn on reads 0 and comes out as -1, which matches no image.
    auto shown = [&](CControl& control) {
        pixels.assign(pixels.size(), 0);
        control.draw(&context);
        return pixels[0] / 10 - 1;
    };
    CMovieBitmap movie(CRect(0, 0, 2, 2), nullptr, 0, strip);
    EXPECT_EQ(movie.getNumSubPixmaps(), 5);
    movie.setValue(0.6f); // round(0.6 * 4) = 2
    EXPECT_EQ(shown(movie), 2);
    movie.setValue(1.0f);
    EXPECT_EQ(shown(movie), 4);
    CMovieButton button(CRect(0, 0, 2, 2), nullptr, 0, strip);
    // The pressed image starts exactly at 0.5. The button uses two images, so the other three of
    // this strip do not shift the limit.
    button.setValue(0.5f);
    EXPECT_EQ(shown(button), 1);
    button.setValue(0.49f);
    EXPECT_EQ(shown(button), 0);
    CKickButton kick(CRect(0, 0, 2, 2), nullptr, 0, strip);
    EXPECT_EQ(shown(kick), 0);
    COnOffButton onOff(CRect(0, 0, 2, 2), nullptr, 0, strip);
    onOff.setValue(1.0f);
    EXPECT_EQ(shown(onOff), 1);
    strip->forget();
}

} // namespace
