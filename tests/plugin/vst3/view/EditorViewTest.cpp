// The editor view in a real child window of the host's: opening and closing, the 10 ms tick
// with the host resize, wheel, keys, the parameter finder, one view at a time, and a view
// released while attached.
#include "plugin/ParamIds.h"
#include "tests/plugin/vst3/view/EditorViewFixture.h"

#include "platform/kit/CFrame.h"
#include "platform/kit/CTextEdit.h"

#if defined(_WIN32)
#include "platform/win32/Win32FrameWindow.h"
#endif

#include <cstdint>
#include <string>

using namespace vst3;

namespace {

bool sameSize(const ViewRect& rect, int width, int height) {
    return rect.left == 0 && rect.top == 0 && rect.right == width && rect.bottom == height;
}

} // namespace

class EditorView : public EditorViewFixture {};

TEST_F(EditorView, AttachingOpensTheEditorInAWindowAndSizesTheHost) {
    IPlugView* view = createView();
    ASSERT_NE(view, nullptr);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_TRUE(sameSize(size, 760, 630)) << "the editor's rectangle before anything opened";
    EXPECT_EQ(view->isPlatformTypeSupported(viewtest::ParentWindow::platformType()), kResultTrue);

    ASSERT_EQ(attach(view, plugFrame), kResultOk);
    EXPECT_EQ(editor->opens, 1);
    EXPECT_NE(asView(view)->getFrame(), nullptr);
    EXPECT_NE(asView(view)->getWindow(), nullptr);
    ASSERT_EQ(plugFrame.resizes().size(), 1u);
    EXPECT_TRUE(sameSize(plugFrame.resizes()[0].rect, 760, 630));
    if (kRunLoop) {
        EXPECT_EQ(timersOf(plugFrame), 1u);
        EXPECT_EQ(intervalOf(plugFrame), 10u);
        EXPECT_EQ(handlersOf(plugFrame), 1u) << "the window's connection";
        EXPECT_TRUE(instancePaused()) << "the view ticks the instance";
    }
    EXPECT_TRUE(tick());
    EXPECT_TRUE(tick());

    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(editor->closes, 1);
    EXPECT_EQ(asView(view)->getFrame(), nullptr);
    EXPECT_EQ(timersOf(plugFrame), 0u);
    EXPECT_EQ(handlersOf(plugFrame), 0u);
    EXPECT_FALSE(instancePaused()) << "the instance timer takes over again";
    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(plugFrame.refs.load(), 1u) << "every reference on the host's frame given back";
}

TEST_F(EditorView, WheelTurnsAnswerWhetherTheEditorUsedThem) {
    IPlugView* view = createView();
    ASSERT_EQ(attach(view, plugFrame), kResultOk);
    const struct {
        bool handled;
        float distance;
        tresult answer;
    } cases[] = {
        {true, 1.0f, kResultTrue}, {false, -2.0f, kResultFalse}, {true, -1.0f, kResultTrue}};
    for (const auto& c : cases) {
        editor->wheelHandled = c.handled;
        EXPECT_EQ(view->onWheel(c.distance), c.answer);
        ASSERT_FALSE(editor->wheels.empty());
        EXPECT_EQ(editor->wheels.back(), c.distance);
    }
    view->removed();
    EXPECT_EQ(view->onWheel(1.0f), kResultFalse) << "closed: no editor frame to turn";
    EXPECT_EQ(editor->wheels.size(), 3u);
    view->release();
}

// Hosts that keep the keyboard hand keys to the view; VST3's key codes and modifier bits are
// the VST 2.4 ones the editor takes.
TEST_F(EditorView, KeysGoToTheEditorAndAreHandledOnlyWhenUsed) {
    IPlugView* view = createView();
    ASSERT_EQ(attach(view, plugFrame), kResultOk);
    editor->keyHandled = false;
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    editor->keyHandled = true;
    EXPECT_EQ(view->onKeyDown(0, 11, 1), kResultTrue); // Return with Shift
    EXPECT_EQ(view->onKeyUp(0, 11, 1), kResultTrue);
    ASSERT_EQ(editor->keysDown.size(), 2u);
    EXPECT_EQ(editor->keysDown[0].character, 'a');
    EXPECT_EQ(editor->keysDown[1].virt, 11);
    EXPECT_EQ(editor->keysDown[1].modifier, 1);
    ASSERT_EQ(editor->keysUp.size(), 1u);
    EXPECT_EQ(editor->keysUp[0].virt, 11);
    view->removed();
    view->release();
}

// Only the 53 parameters are the host's to find: the editor's own tags (508 and up), untagged
// controls (-1), ids past the parameters and empty background answer kResultFalse and leave
// the host's tag as it was.
TEST_F(EditorView, FindParameterAnswersOnlyForParameterControls) {
    editor->zones = {
        {CRect(100, 100, 140, 140), kBand1Gain}, {CRect(200, 100, 240, 140), kBand3Bypass},
        {CRect(300, 100, 340, 140), 0},          {CRect(400, 100, 440, 140), 52},
        {CRect(500, 100, 540, 140), 508},        {CRect(600, 100, 640, 140), -1},
        {CRect(700, 100, 740, 140), 53},
    };
    IPlugView* view = createView();
    void* obj = nullptr;
    ASSERT_EQ(view->queryInterface(IParameterFinder::iid, &obj), kResultOk);
    auto* finder = static_cast<IParameterFinder*>(obj);
    ParamID tag = 12345;
    EXPECT_EQ(finder->findParameter(120, 120, tag), kResultFalse) << "not open";
    EXPECT_EQ(tag, 12345u);
    ASSERT_EQ(attach(view, plugFrame), kResultOk);

    const struct {
        int x, y;
        tresult answer;
        ParamID tag;
    } cases[] = {
        {120, 120, kResultOk, static_cast<ParamID>(kBand1Gain)},
        {220, 120, kResultOk, static_cast<ParamID>(kBand3Bypass)},
        {320, 120, kResultOk, 0},
        {420, 120, kResultOk, 52},
        {520, 120, kResultFalse, 12345},
        {620, 120, kResultFalse, 12345},
        {720, 120, kResultFalse, 12345},
        {380, 500, kResultFalse, 12345}, // background
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        tag = 12345;
        EXPECT_EQ(finder->findParameter(c.x, c.y, tag), c.answer);
        EXPECT_EQ(tag, c.tag);
    }
    finder->release();
    view->removed();
    view->release();
}

// A page of another height: the next tick idles the editor, then asks the host for the new
// size; the tick after that asks nothing more.
TEST_F(EditorView, ALayoutOfAnotherHeightResizesTheHostWithinOneTick) {
    IPlugView* view = createView();
    ASSERT_EQ(attach(view, plugFrame), kResultOk);
    ASSERT_EQ(plugFrame.resizes().size(), 1u);
    {
        VST3Wrap::ControlScope scope(*wrap);
        editor->switchHeight(472);
    }
    ASSERT_TRUE(tick());
    ASSERT_EQ(plugFrame.resizes().size(), 2u);
    EXPECT_TRUE(sameSize(plugFrame.resizes()[1].rect, 760, 472));
    ViewRect size{};
    view->getSize(&size);
    EXPECT_TRUE(sameSize(size, 760, 472));
    ASSERT_TRUE(tick());
    EXPECT_EQ(plugFrame.resizes().size(), 2u);

    // A switch made by the editor's own idle is seen in the same tick.
    editor->onIdle = [](FakeEditor& ed) {
        ed.switchHeight(329);
        ed.onIdle = nullptr;
    };
    ASSERT_TRUE(tick());
    ASSERT_EQ(plugFrame.resizes().size(), 3u);
    EXPECT_TRUE(sameSize(plugFrame.resizes()[2].rect, 760, 329));
    view->removed();
    view->release();
}

TEST_F(EditorView, OpeningClosingAndOpeningASecondViewReusesTheEditor) {
    IPlugView* first = createView();
    ASSERT_EQ(attach(first, plugFrame), kResultOk);
    ASSERT_EQ(first->removed(), kResultOk);
    EXPECT_EQ(first->release(), 0u);

    IPlugView* second = createView();
    ASSERT_EQ(attach(second, plugFrame), kResultOk);
    EXPECT_EQ(asView(second)->getEditor(), editor);
    EXPECT_EQ(wrap->getEffect()->getEditor(), editor);
    EXPECT_EQ(editor->opens, 2);
    EXPECT_EQ(editor->closes, 1);
    EXPECT_TRUE(tick());
    ASSERT_EQ(second->removed(), kResultOk);
    EXPECT_EQ(second->release(), 0u);
    EXPECT_EQ(editor->closes, 2);
}

// One editor, one window: a second view attached while the first is open is refused and takes
// nothing from the first, which keeps ticking and answering.
TEST_F(EditorView, ASecondViewIsRefusedWhileOneIsOpen) {
    IPlugView* first = createView();
    ASSERT_EQ(attach(first, plugFrame), kResultOk);
    testhost::HostPlugFrame otherFrame;
    otherFrame.offerRunLoop = kRunLoop;
    IPlugView* second = createView();
    EXPECT_EQ(attach(second, otherFrame), kResultFalse);
    EXPECT_EQ(editor->opens, 1);
    EXPECT_EQ(editor->closes, 0);
    EXPECT_EQ(timersOf(otherFrame), 0u);
    EXPECT_EQ(handlersOf(otherFrame), 0u);
    EXPECT_EQ(second->removed(), kResultFalse);
    EXPECT_EQ(second->release(), 0u);
    EXPECT_EQ(editor->closes, 0) << "the refused view closes nothing";

    EXPECT_NE(asView(first)->getFrame(), nullptr);
    EXPECT_TRUE(tick());
    editor->wheelHandled = true;
    EXPECT_EQ(first->onWheel(1.0f), kResultTrue);
    if (kRunLoop) {
        EXPECT_TRUE(instancePaused());
    }
    ASSERT_EQ(first->removed(), kResultOk);
    EXPECT_EQ(editor->closes, 1);
    first->release();
    EXPECT_EQ(otherFrame.refs.load(), 1u);
}

// A host that releases the view without removed(): the editor closes, after the run loop has
// forgotten the view's handlers (it keeps them raw), and the next view opens it again.
TEST_F(EditorView, AViewReleasedWhileAttachedClosesTheEditorAfterItsHandlers) {
    IPlugView* view = createView();
    ASSERT_EQ(attach(view, plugFrame), kResultOk);
    std::size_t timersAtClose = 99, handlersAtClose = 99;
    editor->onClose = [&] {
        timersAtClose = timersOf(plugFrame);
        handlersAtClose = handlersOf(plugFrame);
    };
    EXPECT_EQ(view->release(), 0u);
    editor->onClose = nullptr;
    EXPECT_EQ(editor->closes, 1);
    EXPECT_EQ(timersAtClose, 0u) << "the timer was unregistered before the editor closed";
    EXPECT_EQ(handlersAtClose, 0u) << "so was the window's descriptor";
    EXPECT_EQ(plugFrame.refs.load(), 1u);
#if !defined(_WIN32)
    EXPECT_EQ(plugFrame.runLoop.refs.load(), 1u);
#endif
    EXPECT_FALSE(instancePaused());

    IPlugView* next = createView();
    EXPECT_EQ(attach(next, plugFrame), kResultOk);
    EXPECT_EQ(editor->opens, 2);
    next->removed();
    next->release();
}

// An editor that refuses to open, or a frame that gets no window (the parent is no window):
// attached fails with the editor closed, nothing registered and the instance timer ticking;
// the view can be attached properly afterwards.
TEST_F(EditorView, AttachedFailsCleanlyWithoutAWindow) {
    IPlugView* view = createView();
    view->setFrame(&plugFrame);
    void* bogus = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x3ffff01));
    EXPECT_EQ(view->attached(bogus, viewtest::ParentWindow::platformType()), kResultFalse);
    EXPECT_EQ(editor->opens, 1);
    EXPECT_EQ(editor->closes, 1);
    EXPECT_EQ(editor->getFrame(), nullptr);

    editor->openAnswer = false;
    EXPECT_EQ(attach(view, plugFrame), kResultFalse);
    EXPECT_EQ(editor->opens, 2);
    EXPECT_EQ(editor->closes, 2);
    EXPECT_EQ(view->attached(nullptr, viewtest::ParentWindow::platformType()), kInvalidArgument);
    EXPECT_EQ(view->attached(parent.handle(), "NSView"), kResultFalse);
    EXPECT_EQ(editor->opens, 2);

    EXPECT_EQ(timersOf(plugFrame), 0u);
    EXPECT_EQ(handlersOf(plugFrame), 0u);
    EXPECT_FALSE(instancePaused());
    EXPECT_EQ(plugFrame.resizes().size(), 0u);

    editor->openAnswer = true;
    EXPECT_EQ(attach(view, plugFrame), kResultOk);
    EXPECT_TRUE(tick());
    view->removed();
    view->release();
}

#if !defined(_WIN32)
// A host without a run loop: the view opens but has no timer, so the instance keeps its own.
TEST_F(EditorView, WithoutARunLoopTheInstanceTimerKeepsTicking) {
    testhost::HostPlugFrame bare;
    bare.offerRunLoop = false;
    IPlugView* view = createView();
    ASSERT_EQ(attach(view, bare), kResultOk);
    EXPECT_FALSE(instancePaused());
    EXPECT_EQ(bare.resizes().size(), 1u);
    // A frame handed over later brings the run loop, and the view takes over the ticks.
    view->setFrame(&plugFrame);
    EXPECT_EQ(timersOf(plugFrame), 1u);
    EXPECT_TRUE(instancePaused());
    EXPECT_TRUE(tick());
    view->removed();
    EXPECT_FALSE(instancePaused());
    view->release();
}
#endif

#if defined(_WIN32)
// The window takes the keyboard only while a text box is open, so host shortcuts work the rest
// of the time; afterwards the window that had it gets it back.
TEST_F(EditorView, AnOpenTextBoxTakesTheKeyboardAndGivesItBack) {
    IPlugView* view = createView();
    ASSERT_EQ(attach(view, plugFrame), kResultOk);
    auto* window = dynamic_cast<Win32FrameWindow*>(asView(view)->getWindow());
    ASSERT_NE(window, nullptr);
    const HWND host = static_cast<HWND>(parent.handle());
    SetFocus(host);
    ASSERT_TRUE(tick());
    EXPECT_EQ(GetFocus(), host) << "no text box: the host keeps the keys";

    CTextEdit* box = nullptr;
    {
        VST3Wrap::ControlScope scope(*wrap);
        box = new CTextEdit(CRect(10, 10, 110, 24), nullptr, 600, "1k5");
        editor->getFrame()->addView(box);
        editor->getFrame()->setFocusView(box);
    }
    ASSERT_TRUE(tick());
    EXPECT_EQ(GetFocus(), window->handle());
    {
        VST3Wrap::ControlScope scope(*wrap);
        editor->getFrame()->setFocusView(nullptr);
    }
    ASSERT_TRUE(tick());
    EXPECT_EQ(GetFocus(), host);
    view->removed();
    view->release();
}
#endif
