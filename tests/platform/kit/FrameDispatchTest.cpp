/*
 * Drives a CFrame through its dispatch calls with a headless window and a fake clock, and compares
 * the exact order of events that the views write to one shared log. Each event gives the view's
 * name, the call, the point in the coordinates of the view's parent and the button bits as a
 * number. Comparing whole lists also catches events that should not have come. Reading the log
 * empties it, so each comparison covers only what happened since the last one. Further tests cover
 * focus, attaching, and ownership of child views.
 */
#include "tests/platform/kit/KitTestViews.h"

#include "platform/kit/CFrame.h"
#include "platform/kit/HeadlessWindow.h"
#include "tests/support/FakeKitClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Events = std::vector<std::string>;

// A frame 100 x 80 with a container at (10, 10) - (60, 60) holding view "a" at (5, 5) - (25, 25)
// (frame pixels 15 .. 34), and view "b" at (70, 10) - (90, 30) in the frame itself.
class FrameDispatch : public ::testing::Test {
protected:
    // The window and the views are handed to the frame and its container, and the fixture deletes
    // none of them. The raw pointers are for looking only and end with the frame.
    void SetUp() override {
        frame = std::make_unique<CFrame>(CRect(0, 0, 100, 80), nullptr, nullptr);
        window = new HeadlessWindow;
        frame->setWindow(window);
        container = new CViewContainer(CRect(10, 10, 60, 60), frame.get());
        frame->addView(container);
        a = new RecordingView(CRect(5, 5, 25, 25), log, "a");
        container->addView(a);
        b = new RecordingView(CRect(70, 10, 90, 30), log, "b");
        frame->addView(b);
    }

    Events take() {
        // A moved-from vector has no guaranteed content, so the clear is what makes the next
        // comparison start from nothing.
        Events events = std::move(log.events);
        log.events.clear();
        return events;
    }

    // The clock and the log are declared before the frame so that they are destroyed after it and
    // after the views that write to the log.
    FakeKitClock clock;
    EventLog log;
    std::unique_ptr<CFrame> frame;
    HeadlessWindow* window = nullptr;
    CViewContainer* container = nullptr;
    RecordingView* a = nullptr;
    RecordingView* b = nullptr;
};

// The container starts at (10, 10), so a press at (20, 20) reaches "a" as 10,10. While captured,
// "a" also gets the move at (80, 20), which lies over "b". In the button sums left is 2 and shift
// 16, hence 18. The exit waits until the release has been delivered.
TEST_F(FrameDispatch, ThePressedViewGetsMovesAndReleaseOutsideTheWindow) {
    frame->dispatchMouseDown(CPoint(20, 20), kLButton);
    EXPECT_TRUE(frame->isMouseCaptured());
    EXPECT_TRUE(window->captured);
    frame->dispatchMouseMoved(CPoint(-50, 200), kLButton | kShift);
    frame->dispatchMouseMoved(CPoint(80, 20), kLButton);
    frame->dispatchMouseUp(CPoint(300, -5), kLButton);
    EXPECT_FALSE(frame->isMouseCaptured());
    EXPECT_FALSE(window->captured);
    EXPECT_EQ(take(), (Events{"a entered 10,10 b=0", "a down 10,10 b=2", "a moved -60,190 b=18",
                              "a moved 70,10 b=2", "a up 290,-15 b=2", "a exited 290,-15 b=0"}));
}

// Only the release of the button that began the drag ends it. The right button's press and release
// leave no event at all, and the shift held at the final release does not stop the left button
// from matching.
TEST_F(FrameDispatch, AnotherButtonDuringADragNeitherPressesNorEndsIt) {
    frame->dispatchMouseDown(CPoint(20, 20), kLButton);
    frame->dispatchMouseDown(CPoint(21, 20), kRButton);
    frame->dispatchMouseUp(CPoint(22, 20), kRButton);
    EXPECT_TRUE(frame->isMouseCaptured());
    frame->dispatchMouseMoved(CPoint(23, 20), kLButton);
    frame->dispatchMouseUp(CPoint(24, 20), kLButton | kShift);
    EXPECT_FALSE(frame->isMouseCaptured());
    EXPECT_EQ(take(), (Events{"a entered 10,10 b=0", "a down 10,10 b=2", "a moved 13,10 b=2",
                              "a up 14,10 b=18"}));
}

TEST_F(FrameDispatch, EnterAndExitOnlyOutsideADrag) {
    frame->dispatchMouseMoved(CPoint(20, 20), 0);
    // The old view's exit comes before the new view's enter, each in its own parent's coordinates:
    // (75, 15) is 65,5 for "a" in the container and 75,15 for "b" in the frame.
    frame->dispatchMouseMoved(CPoint(75, 15), kShift);
    EXPECT_EQ(take(), (Events{"a entered 10,10 b=0", "a moved 10,10 b=0", "a exited 65,5 b=16",
                              "b entered 75,15 b=16", "b moved 75,15 b=16"}));
    frame->dispatchMouseDown(CPoint(75, 15), kLButton);
    // The pointer is over "a" now, but the enter and exit are held back until the release and then
    // come without a move.
    frame->dispatchMouseMoved(CPoint(20, 20), kLButton);
    frame->dispatchMouseUp(CPoint(20, 20), kLButton);
    EXPECT_EQ(take(), (Events{"b down 75,15 b=2", "b moved 20,20 b=2", "b up 20,20 b=2",
                              "b exited 20,20 b=0", "a entered 10,10 b=0"}));
    // This call carries no point, so the exit repeats the last known position, frame (20, 20).
    frame->dispatchMouseLeft();
    EXPECT_EQ(take(), (Events{"a exited 10,10 b=0"}));
}

// Logs the modifier question and gives back a fixed answer: zero lets the press go on to the view,
// anything else consumes it. The call has no position, so the log shows 0,0.
class ModifierListener : public CControlListener {
public:
    ModifierListener(EventLog& eventLog, std::int32_t answer) : log(eventLog), result(answer) {}
    void valueChanged(CControl*) override {}
    std::int32_t controlModifierClicked(CControl*, CButtonState buttons) override {
        log.add("listener", "modifierClicked", CPoint(), buttons);
        return result;
    }
    EventLog& log;
    std::int32_t result;
};

TEST_F(FrameDispatch, TheListenerHearsOfEveryPressFirst) {
    ModifierListener listener(log, 0);
    a->setListener(&listener);
    frame->dispatchMouseDown(CPoint(20, 20), kLButton);
    frame->dispatchMouseUp(CPoint(20, 20), kLButton);
    EXPECT_EQ(take(), (Events{"a entered 10,10 b=0", "listener modifierClicked 0,0 b=2",
                              "a down 10,10 b=2", "a up 10,10 b=2"}));
}

TEST_F(FrameDispatch, ANonZeroModifierAnswerConsumesThePress) {
    ModifierListener listener(log, 1);
    a->setListener(&listener);
    frame->dispatchMouseDown(CPoint(20, 20), kRButton | kAlt);
    // A consumed press captures nothing, so the release below has no view to go to and leaves no
    // event. The enter event drops the mouse button and keeps the modifier: 64 for alt alone,
    // against 72 with the right button.
    EXPECT_FALSE(frame->isMouseCaptured());
    frame->dispatchMouseUp(CPoint(20, 20), kRButton);
    EXPECT_EQ(take(), (Events{"a entered 10,10 b=64", "listener modifierClicked 0,0 b=72"}));
}

// The second press of a pair: the delay after the first release, the offset in pixels from the
// first point, and whether it should count as a double click.
struct SecondPress {
    std::int64_t afterMs;
    CCoord dx, dy;
    CButtonState button;
    bool doubleClick;
};

TEST_F(FrameDispatch, ASecondPressWithin400MsAnd4PixelsIsADoubleClick) {
    // Both limits are inclusive: 400 ms and 4 pixels on either axis still count, 401 ms and 5
    // pixels do not. The last row changes the button, which also breaks the pair.
    const SecondPress cases[] = {
        {0, 0, 0, kLButton, true},    {400, 0, 0, kLButton, true},   {401, 0, 0, kLButton, false},
        {100, 4, -4, kLButton, true}, {100, -5, 0, kLButton, false}, {100, 0, 5, kLButton, false},
        {100, 0, 0, kRButton, false},
    };
    for (const SecondPress& c : cases) {
        // Long enough that the first press cannot pair with the second press of the row before.
        clock.advance(10000);
        frame->dispatchMouseDown(CPoint(20, 20), kLButton);
        frame->dispatchMouseUp(CPoint(20, 20), kLButton);
        clock.advance(c.afterMs);
        // Drops the first click. The offsets keep the pointer within "a", from frame x 15 to 25,
        // so no enter event comes and the next event is the second press itself.
        take();
        frame->dispatchMouseDown(CPoint(20 + c.dx, 20 + c.dy), c.button);
        frame->dispatchMouseUp(CPoint(20 + c.dx, 20 + c.dy), c.button);
        const Events events = take();
        ASSERT_FALSE(events.empty());
        // For the offset 4,-4 this gives "a down 14,6 b=1026", where 1026 is the left button, 2,
        // plus the double-click bit, 1024.
        const std::string expected =
            "a down " + std::to_string(10 + c.dx) + "," + std::to_string(10 + c.dy) +
            " b=" + std::to_string(c.button | (c.doubleClick ? kDoubleClick : 0));
        EXPECT_EQ(events[0], expected)
            << "after " << c.afterMs << " ms, moved " << c.dx << "," << c.dy;
    }
}

TEST_F(FrameDispatch, AThirdPressStartsAnewAndAppleIsNeverSet) {
    for (int i = 0; i < 3; ++i) {
        // The caller's own double-click and Apple bits are dropped: the first press arrives as
        // plain 2. The presses come 50 ms apart, so the second is a double click; the third is
        // just as close to the second but counts as a new first press.
        frame->dispatchMouseDown(CPoint(20, 20), kLButton | kApple | kDoubleClick);
        frame->dispatchMouseUp(CPoint(20, 20), kLButton);
        clock.advance(50);
    }
    EXPECT_EQ(take(), (Events{"a entered 10,10 b=0", "a down 10,10 b=2", "a up 10,10 b=2",
                              "a down 10,10 b=1026", "a up 10,10 b=2", "a down 10,10 b=2",
                              "a up 10,10 b=2"}));
}

// A field that, as a text field does, gives up the focus through the frame when it loses it
// while still the focus view, and finishes its edit on the second call.
class FocusField : public RecordingView {
public:
    using RecordingView::RecordingView;
    void looseFocus() override {
        if (getFrame() && getFrame()->getFocusView() == this) {
            log.add(name, "looseFocus stillFocus", CPoint(), 0);
            // The frame clears its focus view before it calls looseFocus on the old one, so the
            // nested call takes the finishing branch. Were the pointer cleared only afterwards,
            // the two would call each other without end.
            getFrame()->setFocusView(nullptr);
            return;
        }
        log.add(name, "looseFocus finish", CPoint(), 0);
    }
};

TEST_F(FrameDispatch, LosingTheFocusReentersWithTheNewFocusSet) {
    auto* field = new FocusField(CRect(0, 60, 40, 75), log, "f");
    frame->addView(field);
    frame->setFocusView(field);
    // Called directly, the field is still the focus view, so both branches run. When a click
    // elsewhere takes the focus, further down, the frame has already let go of it and only the
    // finishing branch is logged.
    field->looseFocus();
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(take(), (Events{"f looseFocus stillFocus 0,0 b=0", "f looseFocus finish 0,0 b=0"}));

    frame->setFocusView(field);
    frame->dispatchMouseDown(CPoint(20, 65), kLButton); // on the field: it keeps the focus
    frame->dispatchMouseUp(CPoint(20, 65), kLButton);
    EXPECT_EQ(frame->getFocusView(), field);
    take();
    frame->dispatchMouseDown(CPoint(75, 15), kLButton); // elsewhere: the focus goes
    EXPECT_EQ(frame->getFocusView(), nullptr);
    // The focus is gone before "b" sees its press, so an edit in the field is finished before the
    // new view acts.
    EXPECT_EQ(take(), (Events{"f exited 75,15 b=0", "b entered 75,15 b=0",
                              "f looseFocus finish 0,0 b=0", "b down 75,15 b=2"}));
}

TEST_F(FrameDispatch, HiddenViewsAreSkippedMouseDisabledOnesAreFoundButGetNoPress) {
    auto* cover = new RecordingView(CRect(0, 0, 30, 30), log, "c");
    container->addView(cover); // lies over "a"
    EXPECT_EQ(frame->getViewAt(CPoint(20, 20), true), cover);
    // Disabling the mouse does not change the lookup, but the press passes through the cover to
    // "a".
    cover->setMouseEnabled(false);
    EXPECT_EQ(frame->getViewAt(CPoint(20, 20), true), cover);
    frame->dispatchMouseDown(CPoint(20, 20), kLButton);
    frame->dispatchMouseUp(CPoint(20, 20), kLButton);
    EXPECT_EQ(take(), (Events{"a entered 10,10 b=0", "a down 10,10 b=2", "a up 10,10 b=2"}));

    cover->setVisible(false);
    // Enabled again, so that being hidden is the only reason left for skipping the cover.
    cover->setMouseEnabled(true);
    EXPECT_EQ(frame->getViewAt(CPoint(20, 20), true), a);
    a->setVisible(false);
    EXPECT_EQ(frame->getViewAt(CPoint(20, 20), true), nullptr);
    // With false the search stops at the frame's own children and answers the container; with true
    // it goes on into it and finds nothing visible there.
    EXPECT_EQ(frame->getViewAt(CPoint(20, 20), false), container);
    frame->dispatchMouseDown(CPoint(20, 20), kLButton);
    frame->dispatchMouseUp(CPoint(20, 20), kLButton);
    // Nothing visible takes the press. The exit comes because "a" was the last view entered.
    EXPECT_EQ(take(), (Events{"a exited 10,10 b=0"}));
}

TEST_F(FrameDispatch, APressNotHandledFallsToTheViewBelowAndResult3TakesNoMoves) {
    auto* top = new RecordingView(CRect(0, 0, 30, 30), log, "t", kMouseEventNotHandled);
    container->addView(top);
    // The topmost view is asked first and turns the press down, so "a" gets it and also the
    // release. Only the top view is entered, because hovering follows the pointer and not the
    // press.
    frame->dispatchMouseDown(CPoint(20, 20), kLButton);
    frame->dispatchMouseUp(CPoint(20, 20), kLButton);
    EXPECT_EQ(take(), (Events{"t entered 10,10 b=0", "t down 10,10 b=2", "a down 10,10 b=2",
                              "a up 10,10 b=2"}));
    top->pressResult = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // Past the double-click time, so the press arrives as 2 and not 1026.
    clock.advance(1000);
    frame->dispatchMouseDown(CPoint(20, 20), kLButton);
    EXPECT_FALSE(frame->isMouseCaptured());
    // This result takes no capture. The move still reaches the view because the pointer is over
    // it, but the release is delivered to nobody.
    frame->dispatchMouseMoved(CPoint(21, 20), kLButton);
    frame->dispatchMouseUp(CPoint(21, 20), kLButton);
    EXPECT_EQ(take(), (Events{"t down 10,10 b=2", "t moved 11,10 b=2"}));
}

TEST_F(FrameDispatch, TheWheelGoesToTheViewUnderThePointer) {
    // The wheel result tells the caller whether a view used it. The X axis over the same view
    // gives false with no event, and (5, 75) lies outside both children. Turning the wheel over
    // "b" does not enter it.
    EXPECT_TRUE(frame->dispatchWheel(CPoint(80, 20), kMouseWheelAxisY, 2.0f, kShift));
    EXPECT_FALSE(frame->dispatchWheel(CPoint(80, 20), kMouseWheelAxisX, 2.0f, 0));
    EXPECT_FALSE(frame->dispatchWheel(CPoint(5, 75), kMouseWheelAxisY, 1.0f, 0));
    EXPECT_EQ(take(), (Events{"b wheel2 80,20 b=16"}));
}

// A view that adds a companion view to its parent when it is attached, as a slider adds its
// value label.
class Companion : public RecordingView {
public:
    using RecordingView::RecordingView;
    bool attached(CView* parent) override {
        CView::attached(parent);
        ++attaches;
        log.add(name, "attached", CPoint(), 0);
        // Limits it to one label however often the view is attached. The cast below relies on the
        // parent being a container.
        if (!label) {
            label = new RecordingView(CRect(0, 0, 5, 5), log, name + "-label");
            // Adds to the parent's child list from within the parent's own attach call, so a
            // container that is attaching its children must cope with the list growing meanwhile.
            static_cast<CViewContainer*>(parent)->addView(label);
        }
        return true;
    }
    RecordingView* label = nullptr;
    int attaches = 0;
};

TEST_F(FrameDispatch, AViewMayAddViewsFromItsAttached) {
    auto* now = new Companion(CRect(30, 30, 40, 40), log, "n");
    container->addView(now); // attached at once
    ASSERT_NE(now->label, nullptr);
    // "a" is child 0 and the companion 1, so the label added from within the attach comes next.
    EXPECT_EQ(container->getView(2), now->label);
    EXPECT_TRUE(now->label->isAttached());

    auto* later = new CViewContainer(CRect(0, 60, 50, 80), frame.get());
    auto* inside = new Companion(CRect(0, 0, 10, 10), log, "l");
    later->addView(inside); // not attached yet: nothing happens
    EXPECT_EQ(inside->label, nullptr);
    // Attaching the container attaches its children in turn. The label joins during that walk,
    // must end up attached too, and must not cause the companion to be attached twice.
    frame->addView(later);
    ASSERT_NE(inside->label, nullptr);
    EXPECT_EQ(later->getNbViews(), 2);
    EXPECT_EQ(inside->attaches, 1);
    EXPECT_TRUE(inside->label->isAttached());
    EXPECT_EQ(inside->label->getFrame(), frame.get());
    EXPECT_EQ(take(), (Events{"n attached 0,0 b=0", "l attached 0,0 b=0"}));
}

TEST_F(FrameDispatch, AddViewTakesOwnershipAndChildLookupsAnswerNullOutside) {
    EXPECT_EQ(frame->getNbViews(), 2);
    EXPECT_EQ(frame->getView(0), container);
    EXPECT_EQ(frame->getView(1), b);
    EXPECT_EQ(frame->getView(2), nullptr);
    EXPECT_EQ(frame->getView(-1), nullptr);
    // A view that already has a parent is refused, as is null.
    EXPECT_FALSE(frame->addView(b));
    EXPECT_FALSE(frame->addView(nullptr));
    // The container took over the creator's reference and did not add one. The extra remember
    // makes it 2, removeView gives one back, and the last one keeps "a" valid for the checks until
    // forget.
    EXPECT_EQ(a->getNbReference(), 1);
    a->remember();
    EXPECT_TRUE(container->removeView(a));
    EXPECT_EQ(a->getNbReference(), 1);
    EXPECT_FALSE(a->isAttached());
    EXPECT_EQ(a->getFrame(), nullptr);
    a->forget();
    EXPECT_FALSE(container->removeView(b));
}

} // namespace
