// The loaded module's editor in a real X11 window: what it shows against the same editor
// rendered headless in this program, page switches that resize the host's window within a tick,
// the host's run loop as the window's only driver, and the fallback window in the same parent.
#include "tests/module/window/X11EditorFixture.h"

#include "platform/kit/CFrame.h"
#include "platform/x11/X11FrameWindow.h"

#include <string>
#include <thread>

using namespace vst3;

namespace {

struct PageStep {
    CPoint zone; // clicked on the page shown before
    int page;    // the page it selects
    const char* shot;
};

// Round the three pages: 0 -> 1 -> 2 -> 0.
const PageStep kRound[] = {
    {{734, 19}, 1, "page-1-uigraph"},
    {{734, 6}, 2, "page-2-uiknobs"},
    {{734, 6}, 0, "page-0-ui-again"},
};

} // namespace

TEST_F(X11EditorFixture, TheAttachedViewShowsWhatTheHeadlessEditorDraws) {
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(viewHost.size().getWidth(), kWidth);
    EXPECT_EQ(viewHost.size().getHeight(), kHeights[0]);
    ASSERT_NE(pluginWindow(), 0u);

    HeadlessEditor reference;
    ASSERT_TRUE(reference.open());
    reference.leave();
    const PngCodec::Image shown = captureWhenShowing(reference.pixels());
    writeImage(shots(), "page-0-ui", shown);
    EXPECT_TRUE(sameColours(shots(), "page-0-ui", shown, reference.pixels()));
    EXPECT_TRUE(hasColours(shown, 16));
}

TEST_F(X11EditorFixture, EveryPageShowsWhatTheHeadlessEditorDrawsAfterAClickOnItsZone) {
    ASSERT_TRUE(openEditor());
    HeadlessEditor reference;
    ASSERT_TRUE(reference.open());
    for (const PageStep& step : kRound) {
        SCOPED_TRACE(step.shot);
        viewHost.frame.clearResizes();
        click(step.zone);
        moveAway();
        reference.click(step.zone);
        reference.leave();
        ASSERT_TRUE(runUntil([&] { return !viewHost.frame.resizes().empty(); }));
        const PngCodec::Image shown = captureWhenShowing(reference.pixels());
        writeImage(shots(), step.shot, shown);
        EXPECT_EQ(shown.height, kHeights[step.page]);
        EXPECT_TRUE(sameColours(shots(), step.shot, shown, reference.pixels()));
    }
}

TEST_F(X11EditorFixture, APageSelectClickResizesTheHostWindowWithinATick) {
    ASSERT_TRUE(openEditor());
    ASSERT_TRUE(runUntil([&] { return capture().width == kWidth; }));
    viewHost.frame.clearResizes();
    click(kLowerZone);
    // The click is read from the window's connection when the run loop finds it readable (or
    // at the start of the next tick); the tick that follows builds the page and resizes.
    const int ticksAtClick = loop().ticks();
    ASSERT_TRUE(runUntil([&] { return !viewHost.frame.resizes().empty(); }, 2000));
    const std::vector<testhost::HostPlugFrame::Resize> resizes = viewHost.frame.resizes();
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].rect.getWidth(), kWidth);
    EXPECT_EQ(resizes[0].rect.getHeight(), kHeights[1]);
    EXPECT_EQ(resizes[0].thread, loop().thread());
    EXPECT_LE(resizes[0].tick - ticksAtClick, 2) << "ticks between the click and the resize";
    EXPECT_EQ(viewHost.size().getHeight(), kHeights[1]);
    int width = 0, height = 0;
    ASSERT_TRUE(host->geometry(pluginWindow(), width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeights[1]);
}

TEST_F(X11EditorFixture, TheHostsRunLoopCarriesTheWindowAndTheTickOnItsThread) {
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(loop().eventHandlerCount(), 1u);
    EXPECT_EQ(loop().timerCount(), 1u);
    EXPECT_EQ(loop().timerInterval(), 10u);
    loop().runFor(200);
    // 200 ms of 10 ms ticks, also on a loaded machine under a sanitizer: well above none, never
    // above the period.
    EXPECT_GE(loop().ticks(), 3);
    EXPECT_LE(loop().ticks(), 21);
    viewHost.close();
    EXPECT_EQ(loop().eventHandlerCount(), 0u);
    EXPECT_EQ(loop().timerCount(), 0u);
    EXPECT_EQ(loop().foreignCalls(), 0);
    EXPECT_EQ(childCount(), 0) << "the plug-in's window outlived its view";
}

TEST_F(X11EditorFixture, AViewReleasedWhileAttachedLeavesNothingInTheHost) {
    ASSERT_TRUE(openEditor());
    ASSERT_TRUE(runUntil([&] { return capture().width == kWidth; }));
    // A host that forgets removed() and only lets go of its reference.
    viewHost.view->release();
    viewHost.view = nullptr;
    viewHost.attached = false;
    EXPECT_EQ(loop().eventHandlerCount(), 0u);
    EXPECT_EQ(loop().timerCount(), 0u);
    host->sync();
    EXPECT_EQ(childCount(), 0);
    // The editor is free for the next view.
    ASSERT_TRUE(openEditor());
    EXPECT_TRUE(runUntil([&] { return capture().width == kWidth; }));
}

TEST_F(X11EditorFixture, ASecondViewIsRefusedWhileTheFirstShowsAndTheFirstKeepsWorking) {
    ASSERT_TRUE(openEditor());
    X11TestHost secondWindow(kWidth, kHeights[0], 120, 100);
    ASSERT_TRUE(secondWindow.ok());
    testhost::EditorViewHost second(plugin.controller);
    EXPECT_EQ(second.open(secondWindow.parentHandle()), kResultFalse);
    EXPECT_EQ(second.frame.runLoop.eventHandlerCount(), 0u);
    EXPECT_EQ(second.frame.runLoop.timerCount(), 0u);
    second.close();
    viewHost.frame.clearResizes();
    click(kLowerZone);
    ASSERT_TRUE(runUntil([&] { return !viewHost.frame.resizes().empty(); }, 2000));
    EXPECT_EQ(viewHost.frame.resizes().back().rect.getHeight(), kHeights[1]);
}

TEST_F(X11EditorFixture, TheFallbackWindowOfTheRealPlugShowsInTheSameParent) {
    X11FrameWindow::setOptions(X11FrameWindow::Options{XvfbServer::display(), true});
    X11FrameWindow::install();
    HeadlessEditor reference;
    ASSERT_TRUE(reference.openGeneric(nullptr));
    HeadlessEditor shownEditor;
    ASSERT_TRUE(shownEditor.openGeneric(host->parentHandle()));
    X11FrameWindow* window = X11FrameWindow::of(shownEditor.frame());
    ASSERT_NE(window, nullptr) << static_cast<int>(X11FrameWindow::lastFailure());
    ASSERT_TRUE(X11TestHost::pumpUntil(*window, [&] { return window->blitCount() > 0; }));
    PngCodec::Image shown;
    X11TestHost::pumpUntil(*window, [&] {
        shown = capture();
        return differingPixels(shown, reference.pixels()) == 0;
    });
    writeImage(shots(), "fallback-window", shown);
    EXPECT_TRUE(sameColours(shots(), "fallback-window", shown, reference.pixels()));
    EXPECT_TRUE(hasColours(shown, 8));
    shownEditor.close();
    host->sync();
    EXPECT_EQ(childCount(), 0);
}
