/*
 * Drives an editor view through the calls a host makes and checks the result codes, timer
 * registrations, resize requests and reference counts at each stage. A test subclass puts a
 * settable size and a few counters in place of a real window, while a fake plug frame records what
 * the view asks of the host. The tests run on a fixture holding one controller, one frame and one
 * view. Its teardown drops the view if the test has not done so, then checks that it was destroyed
 * once and left no reference or timer behind.
 */
#include "platform/vst3/VSTGUIEditor.h"
#include "platform/vst3/SingleComponentEffect.h"
#include "tests/platform/vst3/FakeHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vst3;
using fakehost::refCount;

namespace {

#if defined(_WIN32)
constexpr FIDString kNative = kPlatformTypeHWND;
constexpr FIDString kForeign = kPlatformTypeX11EmbedWindowID;
#else
// The foreign type is a real identifier from another platform, so its refusal shows that a known
// name is not enough: it must be the one for this build.
constexpr FIDString kNative = kPlatformTypeX11EmbedWindowID;
constexpr FIDString kForeign = kPlatformTypeHWND;
#endif

// A view whose "frame" is a size set by the test; records what the base asks of it.
class TestView : public VSTGUIEditor {
public:
    TestView(IEditController* controller, int& deletions, const ViewRect* size = nullptr)
        : VSTGUIEditor(controller, size), deletions_(deletions) {}
    ~TestView() override { ++deletions_; }

    bool open(void* parent) override {
        openedWith.push_back(parent);
        // Sampled inside open, because once attached has returned nothing tells whether the timer
        // was started before or after it.
        timerRanDuringOpen = isTimerRunning();
        // Follows openSucceeds, so after a refused open getFrameSize reports no size either.
        isOpen = openSucceeds;
        return openSucceeds;
    }
    void close() override {
        ++closes;
        isOpen = false;
    }
    bool getFrameSize(ViewRect& size) const override {
        if (!isOpen) return false;
        size = frameSize;
        return true;
    }
    int32 notify(void* sender, const char* message) override {
        messages.push_back({sender, message});
        return kMessageNotified;
    }

    // Only the pointers are kept, so the message text must still exist when a test reads it.
    struct Message {
        void* sender;
        const char* message;
    };
    std::vector<void*> openedWith;
    std::vector<Message> messages;
    ViewRect frameSize{0, 0, 760, 630};
    bool openSucceeds = true;
    bool isOpen = false;
    bool timerRanDuringOpen = false;
    int closes = 0;

private:
    // A reference to a counter outside the view: the count has to be readable after the last
    // release has destroyed the object.
    int& deletions_;
};

// Members are initialised in declaration order, and view has to come after controller and
// deletions because its constructor takes both.
struct VSTGUIEditorTest : ::testing::Test {
    void TearDown() override {
        // A test that releases the view itself sets the pointer to null, so the view is destroyed
        // exactly once on either path.
        if (view != nullptr) view->release();
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(refCount(controllerUnknown()), 1u); // the view gave its reference back
        EXPECT_EQ(frame.refs, 1u);
        EXPECT_TRUE(frame.timers.empty());
        // The fixture's own reference goes last, since the count above is read through this
        // object.
        controller->release();
    }
    FUnknown* controllerUnknown() { return static_cast<IEditController*>(controller); }

    SingleComponentEffect* controller = new SingleComponentEffect;
    fakehost::PlugFrame frame;
    int deletions = 0;
    TestView* view = new TestView(controller, deletions);
    int parentWindow = 0; // stands for the host's window id
};

} // namespace

TEST_F(VSTGUIEditorTest, OnlyTheNativeWindowTypeIsSupported) {
    EXPECT_EQ(view->isPlatformTypeSupported(kNative), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kForeign), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultFalse);
    // A null type is answered like an unknown one, not treated as an invalid argument.
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
}

TEST_F(VSTGUIEditorTest, HoldsOneReferenceOnItsController) {
    EXPECT_EQ(view->getController(), controller);
    // One reference belongs to the fixture, from new, and the second to the view.
    EXPECT_EQ(refCount(controllerUnknown()), 2u);
}

TEST_F(VSTGUIEditorTest, AttachedStartsTheTimerOpensAndSizesTheHostWindow) {
    view->setFrame(&frame);
    EXPECT_EQ(frame.refs, 2u);
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    EXPECT_TRUE(view->isAttached());
    ASSERT_EQ(view->openedWith.size(), 1u);
    EXPECT_EQ(view->openedWith[0], &parentWindow);
    EXPECT_TRUE(view->timerRanDuringOpen);
    ASSERT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(frame.timers[0].periodMs, VSTGUIEditor::kDefaultTimerPeriodMs);
    // The one resize request carries the size the opened frame reports: 760 - 0 wide and 630 - 0
    // high.
    ASSERT_EQ(frame.resizes.size(), 1u);
    EXPECT_EQ(frame.resizes[0].view, static_cast<IPlugView*>(view));
    EXPECT_EQ(frame.resizes[0].rect.getWidth(), 760);
    EXPECT_EQ(frame.resizes[0].rect.getHeight(), 630);
    // The view was built without a size, so the rectangle read here can only have come from
    // frameSize during attached.
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, 760);
    EXPECT_EQ(size.bottom, 630);
    EXPECT_EQ(view->removed(), kResultOk);
    view->setFrame(nullptr);
}

TEST_F(VSTGUIEditorTest, TimerTicksReachNotifyWithTheTimerMessage) {
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    frame.fireTimers();
    frame.fireTimers();
    ASSERT_EQ(view->messages.size(), 2u);
    EXPECT_STREQ(view->messages[0].message, "timer fired");
    // Compared before removed is called, because that empties frame.timers and there would be no
    // entry 0 to read.
    EXPECT_EQ(view->messages[0].sender, frame.timers[0].handler);
    view->removed();
    frame.fireTimers(); // nothing registered any more
    EXPECT_EQ(view->messages.size(), 2u);
    view->setFrame(nullptr);
}

TEST_F(VSTGUIEditorTest, RemovedStopsTheTimerAndClosesOnce) {
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(view->closes, 1);
    EXPECT_FALSE(view->isAttached());
    // The frame is still set at this point, so it is removed itself that lets go of the run loop.
    EXPECT_EQ(view->getRunLoop(), nullptr);
    // A second removal is refused before it reaches close, which is why the count stays at 1.
    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_EQ(view->closes, 1);
    // Attached again after removal: a second life of the same view.
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->closes, 2);
    view->setFrame(nullptr);
}

TEST_F(VSTGUIEditorTest, AttachedRefusesBadArgumentsWithoutOpening) {
    view->setFrame(&frame);
    // A null parent is an invalid argument, while a wrong or null type is a plain refusal. None of
    // the three may reach open or leave a timer.
    EXPECT_EQ(view->attached(nullptr, kNative), kInvalidArgument);
    EXPECT_EQ(view->attached(&parentWindow, kForeign), kResultFalse);
    EXPECT_EQ(view->attached(&parentWindow, nullptr), kResultFalse);
    EXPECT_TRUE(view->openedWith.empty());
    EXPECT_TRUE(frame.timers.empty());
    // The refusals must not have changed the state: the same view can still be attached properly.
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    EXPECT_EQ(view->attached(&parentWindow, kNative), kResultFalse); // already attached
    EXPECT_EQ(view->openedWith.size(), 1u);
    view->removed();
    view->setFrame(nullptr);
}

TEST_F(VSTGUIEditorTest, FailedOpenLeavesNoTimerRunning) {
    view->setFrame(&frame);
    view->openSucceeds = false;
    // The timer already runs when open is called, so a failed open has to stop it again; otherwise
    // the host would keep ticking a view that never opened.
    EXPECT_EQ(view->attached(&parentWindow, kNative), kResultFalse);
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_FALSE(view->isTimerRunning());
    EXPECT_FALSE(view->isAttached());
    EXPECT_TRUE(frame.resizes.empty());
    view->setFrame(nullptr);
}

TEST_F(VSTGUIEditorTest, WithoutAPlugFrameTheViewOpensButNeitherTicksNorResizes) {
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    EXPECT_FALSE(view->isTimerRunning());
    // With no frame there is nobody to ask for another size, hence the refusal.
    EXPECT_EQ(view->resizeHostView(ViewRect{0, 0, 10, 10}), kResultFalse);
    // A frame handed over late still starts the timer.
    view->setFrame(&frame);
    // The view is already attached, so here setFrame starts the timer and not attached.
    EXPECT_TRUE(view->isTimerRunning());
    EXPECT_EQ(frame.timers.size(), 1u);
    view->removed();
    view->setFrame(nullptr);
}

TEST_F(VSTGUIEditorTest, HostWithoutRunLoopStillGetsAnOpenView) {
    frame.offersRunLoop = false;
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    EXPECT_FALSE(view->isTimerRunning());
    // Asking for the size needs only the frame, so it still happens when the timer cannot start.
    EXPECT_EQ(frame.resizes.size(), 1u);
    view->removed();
    view->setFrame(nullptr);
}

TEST_F(VSTGUIEditorTest, TimerPeriodChangeReRegistersARunningTimer) {
    view->setFrame(&frame);
    // Set before there is a timer, the period is only remembered; attached then registers with 25.
    view->setTimerPeriod(25);
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    ASSERT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(frame.timers[0].periodMs, 25u);
    view->setTimerPeriod(40);
    // Still one entry: the 25 ms registration was replaced by the 40 ms one. Adding without
    // removing would give two.
    ASSERT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(frame.timers[0].periodMs, 40u);
    EXPECT_EQ(view->getTimerPeriod(), 40u);
    view->removed();
    view->setFrame(nullptr);
}

TEST_F(VSTGUIEditorTest, ReleasingAnAttachedViewUnregistersItsTimer) {
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    // This is the last reference and removed was never called, so destruction has to unregister
    // the handler; the frame would otherwise keep a pointer into a deleted view.
    view->release();
    // Keeps TearDown from releasing the view a second time.
    view = nullptr;
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(frame.refs, 1u);
}

TEST_F(VSTGUIEditorTest, FrameIsHeldWithOneReferenceUntilReplaced) {
    // Lives only as long as the test body, so the view has to let go of it before the body ends
    // and cannot wait for TearDown.
    fakehost::PlugFrame second;
    view->setFrame(&frame);
    // Swapping gives the first frame's reference back (2 to 1) and takes one on the second (1 to
    // 2).
    view->setFrame(&second);
    EXPECT_EQ(frame.refs, 1u);
    EXPECT_EQ(second.refs, 2u);
    EXPECT_EQ(view->getPlugFrame(), &second);
    view->release();
    view = nullptr;
    EXPECT_EQ(second.refs, 1u);
}

TEST_F(VSTGUIEditorTest, InputSizeAndFocusCallsAreNotHandled) {
    ViewRect r{0, 0, 100, 100};
    EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->onKeyUp(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->onSize(&r), kResultFalse);
    EXPECT_EQ(view->onFocus(1), kResultFalse);
    EXPECT_EQ(view->canResize(), kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(&r), kResultFalse);
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
}

TEST_F(VSTGUIEditorTest, InitialSizeIsTheViewRectangle) {
    const ViewRect initial{0, 0, 760, 472};
    // A counter of its own, so that the fixture's still ends at 1 with two views in play.
    int otherDeletions = 0;
    auto* sized = new TestView(controller, otherDeletions, &initial);
    ViewRect size{};
    ASSERT_EQ(sized->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 760);
    EXPECT_EQ(size.getHeight(), 472);
    sized->release();
    EXPECT_EQ(otherDeletions, 1);
}

TEST_F(VSTGUIEditorTest, QueryInterfaceAnswersTheViewAndNothingElse) {
    for (const char* iid : {FUnknown::iid, IPlugView::iid}) {
        void* obj = nullptr;
        ASSERT_EQ(view->queryInterface(iid, &obj), kResultOk);
        // Both ids have to lead to the same pointer.
        EXPECT_EQ(obj, static_cast<IPlugView*>(view));
        EXPECT_EQ(refCount(view), 2u);
        // Returns the reference queryInterface added, so the second round starts from 1 again and
        // can also expect 2.
        view->release();
    }
    // Starts out non-null, so the null check below proves that a refused query clears the output.
    void* obj = this;
    EXPECT_EQ(view->queryInterface(IParameterFinder::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

TEST_F(VSTGUIEditorTest, TimerHandlerSharesTheViewsReferenceCount) {
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(&parentWindow, kNative), kResultOk);
    Linux::ITimerHandler* handler = frame.timers[0].handler;
    void* obj = nullptr;
    ASSERT_EQ(handler->queryInterface(Linux::ITimerHandler::iid, &obj), kResultOk);
    EXPECT_EQ(obj, handler);
    // The query went through the handler, yet the view's count rose from 1 to 2, so a host holding
    // only the handler keeps the whole view alive.
    EXPECT_EQ(refCount(view), 2u);
    handler->release();
    EXPECT_EQ(refCount(view), 1u);
    EXPECT_EQ(handler->queryInterface(IPlugView::iid, &obj), kNoInterface);
    view->removed();
    view->setFrame(nullptr);
}
