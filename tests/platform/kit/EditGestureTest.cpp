/*
 * Checks that each edit gesture a control opens is closed exactly once, whichever way it ends. The
 * main test crosses six kinds of control with five endings: it presses the control, brings it to
 * the middle of its gesture, and then releases it or takes the control, its container or the whole
 * frame away. A recorder counts the begin, value and end calls. Two further tests cover surplus
 * end calls and gestures opened from outside the control.
 */
#include "tests/platform/kit/KitControlRecorder.h"

#include "platform/kit/CHorizontalSlider.h"
#include "platform/kit/CKickButton.h"
#include "platform/kit/CKnob.h"
#include "platform/kit/CMovieButton.h"
#include "platform/kit/COnOffButton.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CTextEdit.h"
#include "platform/kit/KitKeyCodes.h"

#include "tests/support/FakeKitClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::int32_t kTag = 21;
// Every control lies over (10, 10, 60, 30) inside a container at (20, 20) of the frame.
const CRect kPlace(10, 10, 60, 30);
// In frame coordinates the control covers (30, 30) to (80, 50), so this point lies 5 pixels inside
// its top left corner. Moving 100 to the right leaves it.
constexpr CCoord kInsideX = 35;
constexpr CCoord kInsideY = 35;

// The maker hands over a new control that the test puts into the container. The name appears in
// failure messages and also singles out the kick button, so it cannot be changed on its own.
struct GestureCase {
    const char* name;
    CControl* (*make)(ControlRecorder& recorder);
    // Brings the control into the middle of its gesture (the press is done already).
    void (*midway)(CFrame& frame);
};

void moveTo(CFrame& frame, CCoord x, CCoord y) {
    frame.dispatchMouseMoved(CPoint(x, y), kLButton);
}
void key(CFrame& frame, unsigned char virt, char character = 0) {
    VstKeyCode code{character, virt, 0};
    frame.dispatchKeyDown(code);
}
void dragUp(CFrame& frame) {
    moveTo(frame, kInsideX, kInsideY - 10);
}
void typeSome(CFrame& frame) {
    key(frame, 0, '1');
    key(frame, 0, '2');
}
// The kick button is midway as soon as it is pressed.
void nothing(CFrame&) {}

const GestureCase kCases[] = {
    {"knob",
     [](ControlRecorder& r) -> CControl* { return new CKnob(kPlace, &r, kTag, nullptr, nullptr); },
     dragUp},
    {"slider",
     [](ControlRecorder& r) -> CControl* {
         return new CHorizontalSlider(kPlace, &r, kTag, CPoint(0, 0), 50, nullptr, nullptr);
     },
     [](CFrame& frame) { moveTo(frame, kInsideX + 10, kInsideY); }},
    {"movie button",
     [](ControlRecorder& r) -> CControl* { return new CMovieButton(kPlace, &r, kTag, nullptr); },
     [](CFrame& frame) { moveTo(frame, kInsideX + 100, kInsideY); }},
    {"kick button",
     [](ControlRecorder& r) -> CControl* { return new CKickButton(kPlace, &r, kTag, nullptr); },
     nothing},
    {"option menu",
     [](ControlRecorder& r) -> CControl* {
         auto* menu = new COptionMenu(kPlace, &r, kTag);
         menu->addEntry("A");
         menu->addEntry("B");
         return menu;
     },
     [](CFrame& frame) { key(frame, VKEY_DOWN); }},
    {"text edit",
     [](ControlRecorder& r) -> CControl* { return new CTextEdit(kPlace, &r, kTag, "0"); },
     typeSome},
};

// The values index endingNames in the test, so both have to keep the same order.
enum class Ending { Release, RemoveView, RemoveContainer, RemoveAll, DeleteFrame };

TEST(KitControls, EveryGestureIsClosedOnceHoweverItEnds) {
    const Ending endings[] = {Ending::Release, Ending::RemoveView, Ending::RemoveContainer,
                              Ending::RemoveAll, Ending::DeleteFrame};
    const char* endingNames[] = {"release", "remove view", "remove container", "remove all",
                                 "delete frame"};
    for (const GestureCase& c : kCases) {
        for (const Ending ending : endings) {
            const std::string what =
                std::string(c.name) + ", " + endingNames[static_cast<int>(ending)];
            FakeKitClock clock;
            // Declared before the frame so that it is destroyed after it: controls still report
            // the end of their edits while the frame is being deleted.
            ControlRecorder recorder;
            auto frame = std::make_unique<CFrame>(CRect(0, 0, 200, 150), nullptr, &recorder);
            auto* container = new CViewContainer(CRect(20, 20, 120, 80), frame.get());
            frame->addView(container);
            CControl* control = c.make(recorder);
            container->addView(control);
            // This extra reference keeps the control alive after its parents are gone, so that
            // isEditing can still be asked; the forget at the end of the loop gives it back.
            control->remember();
            frame->dispatchMouseDown(CPoint(kInsideX, kInsideY), kLButton);
            c.midway(*frame);
            // Counted before the ending, so the checks below can tell what the ending itself
            // added.
            const int begins = recorder.count("begin");
            const int values = recorder.count("value");
            switch (ending) {
            case Ending::Release:
                frame->dispatchMouseUp(CPoint(kInsideX, kInsideY), kLButton);
                break;
            case Ending::RemoveView:
                container->removeView(control);
                break;
            case Ending::RemoveContainer:
                frame->removeView(container);
                break;
            case Ending::RemoveAll:
                frame->removeAll();
                break;
            case Ending::DeleteFrame:
                frame.reset();
                break;
            }
            // After the frame was deleted the pointer is null and there is nothing to send a key
            // to.
            if (frame) {
                // What a release leaves open (a text box, a menu's list) ends with Escape.
                VstKeyCode escape{0, VKEY_ESCAPE, 0};
                frame->dispatchKeyDown(escape);
            }
            EXPECT_TRUE(recorder.balanced()) << what;
            EXPECT_EQ(control->isEditing(), false) << what;
            if (ending == Ending::Release) {
                // The kick button opens its gesture only now and the others opened theirs at the
                // press, so one begin is right for all of them.
                EXPECT_EQ(recorder.count("begin"), 1) << what;
            } else {
                EXPECT_EQ(recorder.count("begin"), begins) << what;
                EXPECT_EQ(begins, std::string(c.name) == "kick button" ? 0 : 1) << what;
                // Nothing is chosen, committed or kicked by taking a control away.
                EXPECT_EQ(recorder.count("value"), values) << what;
            }
            control->forget();
        }
    }
}

// As a product knob that ends its drag itself before (or instead of) the kit's release.
class SelfEndingKnob : public CKnob {
public:
    using CKnob::CKnob;
    // Ends the edit first. With alsoKit set, the base class then sees the release too and ends a
    // gesture that is no longer open.
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override {
        endEdit();
        if (alsoKit) return CKnob::onMouseUp(where, buttons);
        return kMouseEventHandled;
    }
    bool alsoKit = true;
};

TEST(KitControls, AnEndWithoutAnOpenGestureIsDropped) {
    for (const bool alsoKit : {true, false}) {
        FakeKitClock clock;
        RecordedFrame f;
        auto* knob = f.add(new SelfEndingKnob(kPlace, &f.recorder, kTag, nullptr, nullptr));
        knob->alsoKit = alsoKit;
        f.press(20, 20);
        f.move(20, 10);
        f.release(20, 10);
        // One more end after the release, followed by the removal, which also closes open edits.
        // The recorder must still see a single end.
        knob->endEdit();
        f.frame.removeView(knob);
        EXPECT_TRUE(f.recorder.balanced()) << alsoKit;
        EXPECT_EQ(f.recorder.count("end"), 1) << alsoKit;
    }
}

TEST(KitControls, AControlTakenAwayMidGestureClosesWhatItOpenedItself) {
    // A gesture opened by the caller (as a product control does before it opens an entry) and
    // left open when the control leaves the tree.
    FakeKitClock clock;
    RecordedFrame f;
    auto* button = f.add(new COnOffButton(kPlace, &f.recorder, kTag, nullptr));
    button->beginEdit();
    // Edits nest, so the removal owes one end for each begin and a simple open or closed flag
    // would not do.
    button->beginEdit();
    f.frame.removeView(button);
    EXPECT_EQ(f.recorder.calls,
              (std::vector<std::string>{"begin 21", "begin 21", "end 21", "end 21"}));
}

} // namespace
