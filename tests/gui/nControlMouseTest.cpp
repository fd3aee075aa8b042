/*
 * Checks that nControlMouse keeps hides and shows of the pointer in balance and puts the pointer
 * back where a drag began. A RecordingPointerService counts the calls and logs the moves; it is
 * never handed to the mixin, so it has to be constructed first, and it must outlive the mixin to
 * catch a show made by the destructor. The last test runs the same rules through a control in a
 * frame.
 */
#include "gui/nControlMouse.h"

#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"

#include "tests/support/RecordingPointerService.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A pointer whose position cannot be read (a backend without a pointer query).
class UnreadablePointer : public RecordingPointerService {
public:
    // Returns false and leaves the point unset, so the caller has nothing to restore.
    bool getPosition(CPoint&) override { return false; }
};

} // namespace

TEST(nControlMouse, SecondHideDoesNothingAndTheShowRestoresTheFirstPosition) {
    RecordingPointerService pointer;
    pointer.position = CPoint(100, 200);
    nControlMouse mouse;
    mouse.showMouse(false, true);
    pointer.position = CPoint(5, 7); // the drag moves the hidden pointer
    // A second hide must neither count nor save (5, 7) over the position stored by the first.
    mouse.showMouse(false, true);
    EXPECT_TRUE(mouse.isMouseHidden());
    mouse.showMouse(true, true);
    mouse.showMouse(true, true);
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_EQ(pointer.moves, std::vector<CPoint>{CPoint(100, 200)});
    EXPECT_EQ(pointer.position, CPoint(100, 200));
    EXPECT_FALSE(mouse.isMouseHidden());
}

TEST(nControlMouse, WithoutRestoreThePointerStaysWhereItIs) {
    RecordingPointerService pointer;
    nControlMouse mouse;
    // With false as second argument the show makes no move, so the pointer stays at (5, 7).
    mouse.showMouse(false, false);
    pointer.position = CPoint(5, 7);
    mouse.showMouse(true, false);
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_TRUE(pointer.moves.empty());
    EXPECT_EQ(pointer.position, CPoint(5, 7));
}

TEST(nControlMouse, DisabledDoesNothingAtAll) {
    RecordingPointerService pointer;
    pointer.position = CPoint(3, 4);
    nControlMouse mouse;
    mouse.setHideMouse(false);
    EXPECT_FALSE(mouse.isHideMouse());
    // Starts with a hide and ends with a show, so each kind of call is tried both first and after
    // the other.
    for (bool show : {false, true, false, true}) mouse.showMouse(show, true);
    EXPECT_EQ(pointer.hides, 0);
    EXPECT_EQ(pointer.shows, 0);
    EXPECT_TRUE(pointer.moves.empty());
    EXPECT_FALSE(mouse.isMouseHidden());
}

TEST(nControlMouse, DisablingWhileHiddenKeepsItHiddenUntilEnabledAndShown) {
    RecordingPointerService pointer;
    nControlMouse mouse;
    mouse.showMouse(false, false);
    // Disabling doesn't show the pointer, and the show that follows is ignored. The hidden state
    // survives, so once enabled again a single show brings the pointer back.
    mouse.setHideMouse(false);
    mouse.showMouse(true, false);
    EXPECT_EQ(pointer.shows, 0);
    mouse.setHideMouse(true);
    mouse.showMouse(true, false);
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
}

TEST(nControlMouse, AnUnreadablePositionIsNotRestored) {
    UnreadablePointer pointer;
    pointer.position = CPoint(5, 7);
    nControlMouse mouse;
    // The hide still takes place when the position can't be read; only the move on the later show
    // is dropped.
    mouse.showMouse(false, true);
    mouse.showMouse(true, true);
    EXPECT_TRUE(pointer.moves.empty());
    EXPECT_EQ(pointer.position, CPoint(5, 7));
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
}

TEST(nControlMouse, DestroyedWhileHiddenShowsThePointerAgain) {
    RecordingPointerService pointer;
    auto mouse = std::make_unique<nControlMouse>();
    mouse->showMouse(false, true);
    mouse.reset();
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);

    // An object that has already shown the pointer must not show it again when destroyed, so both
    // totals stop at 2.
    auto shown = std::make_unique<nControlMouse>();
    shown->showMouse(false, false);
    shown->showMouse(true, false);
    shown.reset();
    EXPECT_EQ(pointer.hides, 2);
    EXPECT_EQ(pointer.shows, 2);
}

TEST(nControlMouse, ACopyStartsShownSoHidesAndShowsStayBalanced) {
    RecordingPointerService pointer;
    auto original = std::make_unique<nControlMouse>();
    original->showMouse(false, true);
    // The copy takes over the enabled setting but not the hidden state. If it took both, each
    // destructor would show the pointer, giving two shows for one hide.
    auto copy = std::make_unique<nControlMouse>(*original);
    EXPECT_FALSE(copy->isMouseHidden());
    EXPECT_TRUE(copy->isHideMouse());
    copy->showMouse(true, true); // shown already: nothing
    EXPECT_EQ(pointer.shows, 0);
    // The original still owes a show and makes it here; the copy then adds none.
    original.reset();
    copy.reset();
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
}

namespace {

// A control that hides the pointer for its drags, as the value fields and knobs do; with
// showOnRelease false its release forgets to show it, and only the mixin's teardown can.
class DragControl : public CControl, public nControlMouse {
public:
    DragControl(const CRect& viewSize, bool showsOnRelease)
        : CControl(viewSize), showOnRelease(showsOnRelease) {}
    void draw(CDrawContext*) override { setDirty(false); }
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override {
        // Saves the position at the press, before the drag can move the pointer.
        showMouse(false, true);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint&, const CButtonState&) override {
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override {
        ++releases;
        if (showOnRelease) showMouse(true, true);
        return kMouseEventHandled;
    }
    int releases = 0;

private:
    bool showOnRelease;
};

} // namespace

TEST(nControlMouse, DeletingTheFrameMidDragLeavesThePointerShown) {
    for (bool showsOnRelease : {true, false}) {
        SCOPED_TRACE(showsOnRelease);
        RecordingPointerService pointer;
        pointer.position = CPoint(40, 50);
        auto* frame = new CFrame(CRect(0, 0, 100, 80), nullptr, nullptr);
        auto* control = new DragControl(CRect(10, 10, 60, 30), showsOnRelease);
        frame->addView(control);
        frame->dispatchMouseDown(CPoint(20, 20), kLButton);
        // This point lies outside both the control and the 100 x 80 frame, yet the drag goes on
        // and the pointer stays hidden.
        frame->dispatchMouseMoved(CPoint(300, -40), kLButton); // dragged out of the window
        EXPECT_TRUE(control->isMouseHidden());
        EXPECT_EQ(pointer.hides, 1);
        // Drops the only reference, which destroys the frame and the control with the button still
        // down. Whether or not the control shows the pointer on release, exactly one show must
        // result. The mixin is the second base class, so its destructor runs before that of
        // CControl.
        frame->forget();
        EXPECT_EQ(pointer.hides, 1);
        EXPECT_EQ(pointer.shows, 1);
    }
}
