/*
 * Takes views away in the middle of a mouse drag and checks how the frame settles focus, hover,
 * capture and the hidden pointer. A test puts a view into a frame, directly or through an inner
 * page, and presses at 10,10; then it deletes or empties a container, or lets the view remove
 * itself from its own handler. The event log, the pointer counts and the destruction count tell
 * what the view still received and that it was deleted once.
 */
#include "tests/platform/kit/KitTestViews.h"

#include "platform/kit/CFrame.h"
#include "tests/support/FakeKitClock.h"
#include "tests/support/RecordingPointerService.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Events = std::vector<std::string>;

// A view that hides the pointer while it is dragged, as the knobs and value fields do, and
// counts its own destruction.
class DraggedView : public RecordingView {
public:
    DraggedView(const CRect& rect, EventLog& eventLog, int& destroyedCount)
        : RecordingView(rect, eventLog, "d"), destroyed(destroyedCount) {
        // The press then hides the pointer and only an up shows it again, so hides equal shows
        // only if the view was sent its up.
        hidesPointer = true;
    }
    ~DraggedView() override { ++destroyed; }
    int& destroyed;
};

// Fixture members outlive the locals of a test body, so a view can still write to log and
// destroyed while its frame is being destroyed.
struct Teardown : ::testing::Test {
    FakeKitClock clock;
    RecordingPointerService pointer;
    EventLog log;
    int destroyed = 0;
};

TEST_F(Teardown, DeletingTheFrameMidDragReleasesTheDraggedViewFirst) {
    auto frame = std::make_unique<CFrame>(CRect(0, 0, 50, 50), nullptr, nullptr);
    auto* page = new CViewContainer(CRect(5, 5, 45, 45), frame.get());
    frame->addView(page);
    auto* view = new DraggedView(CRect(0, 0, 20, 20), log, destroyed);
    page->addView(view);
    frame->setFocusView(view);
    frame->dispatchMouseDown(CPoint(10, 10), kLButton);
    // 70,12 lies outside the 50 x 50 frame; the move still arrives because the press captured the
    // mouse.
    frame->dispatchMouseMoved(CPoint(70, 12), kLButton);
    EXPECT_EQ(pointer.hides, 1);
    frame.reset();
    EXPECT_EQ(pointer.hides, pointer.shows);
    EXPECT_EQ(destroyed, 1);
    // Points are relative to the page at 5,5: the press at 10,10 reads 5,5 and the move to 70,12
    // reads 65,7. The teardown's own up repeats the last place with no button held.
    EXPECT_EQ(log.events, (Events{"d entered 5,5 b=0", "d down 5,5 b=2", "d moved 65,7 b=2",
                                  "d up 65,7 b=0", "d looseFocus 0,0 b=0"}));
}

TEST_F(Teardown, RemoveAllMidDragClearsFocusHoverAndCaptureBeforeReleasing) {
    CFrame frame(CRect(0, 0, 50, 50), nullptr, nullptr);
    auto* page = new CViewContainer(CRect(5, 5, 45, 45), &frame);
    frame.addView(page);
    auto* view = new DraggedView(CRect(0, 0, 20, 20), log, destroyed);
    page->addView(view);
    frame.setFocusView(view);
    frame.dispatchMouseDown(CPoint(10, 10), kLButton);
    ASSERT_EQ(frame.getHoverView(), view);
    ASSERT_TRUE(frame.isMouseCaptured());

    frame.removeAll();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pointer.hides, pointer.shows);
    EXPECT_EQ(frame.getFocusView(), nullptr);
    EXPECT_EQ(frame.getHoverView(), nullptr);
    EXPECT_FALSE(frame.isMouseCaptured());
    EXPECT_EQ(frame.getMouseDownView(), nullptr);
    // The rest of the drag reaches nobody.
    frame.dispatchMouseMoved(CPoint(12, 12), kLButton);
    frame.dispatchMouseUp(CPoint(12, 12), kLButton);
    // No move came before the removal, so the up repeats the press point.
    EXPECT_EQ(log.events, (Events{"d entered 5,5 b=0", "d down 5,5 b=2", "d up 5,5 b=0",
                                  "d looseFocus 0,0 b=0"}));
}

TEST_F(Teardown, RemovingAnInnerPageMidDragReleasesItsDraggedView) {
    CFrame frame(CRect(0, 0, 50, 50), nullptr, nullptr);
    auto* page = new CViewContainer(CRect(5, 5, 45, 45), &frame);
    frame.addView(page);
    auto* view = new DraggedView(CRect(0, 0, 20, 20), log, destroyed);
    page->addView(view);
    frame.dispatchMouseDown(CPoint(10, 10), kLButton);
    // The page is emptied, not the frame, yet the frame must drop a capture held by a view one
    // level below its own children.
    page->removeAll();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pointer.hides, pointer.shows);
    EXPECT_FALSE(frame.isMouseCaptured());
    frame.dispatchMouseMoved(CPoint(11, 11), kLButton);
    frame.dispatchMouseUp(CPoint(11, 11), kLButton);
    // This view was never given the focus, so no looseFocus follows the up.
    EXPECT_EQ(log.events, (Events{"d entered 5,5 b=0", "d down 5,5 b=2", "d up 5,5 b=0"}));
}

TEST_F(Teardown, AViewThatRemovesItselfDuringItsPressIsDestroyedAfterTheCall) {
    class SelfRemoving : public DraggedView {
    public:
        using DraggedView::DraggedView;
        CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
            RecordingView::onMouseDown(where, buttons);
            static_cast<CViewContainer*>(getParentView())->removeView(this);
            // Reads log and name after the removal, which is valid only while the view's deletion
            // is put off until the handler has returned.
            log.add(name, "still alive", where, buttons);
            return kMouseEventHandled;
        }
    };
    CFrame frame(CRect(0, 0, 50, 50), nullptr, nullptr);
    frame.addView(new SelfRemoving(CRect(0, 0, 20, 20), log, destroyed));
    frame.dispatchMouseDown(CPoint(10, 10), kLButton);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(frame.isMouseCaptured());
    frame.dispatchMouseUp(CPoint(10, 10), kLButton);
    // The view sits directly in the frame at 0,0, so its point stays 10,10. A later up would have
    // become the last entry.
    EXPECT_EQ(log.events.back(), "d still alive 10,10 b=2");
}

} // namespace
