// The preferences page of the open editor in a real window under a private X server: opened by
// the top bar's "Setup" button, dragged by its title bar, and a tab chosen on it at its new
// place, all through XTest; the screen then shows what the frame drew (a screenshot of each
// step is written to x11-shots/ in the build folder).
#include "editor/SetupWindow.h"
#include "platform/x11/X11FrameWindow.h"
#include "tests/editor/PlugEdOpenSupport.h"
#include "tests/platform/x11/X11TestHost.h"
#include "tests/platform/x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace plugedtest;

namespace {

constexpr int kWidth = PlugEd::kWidth;
constexpr int kHeight = PlugEd::kPageHeights[0];
constexpr CPoint kSetupButton(700, 12);   // the top bar's "Setup" kick button
constexpr CRect kPage(70, 161, 690, 468); // the preferences page where the layout puts it
constexpr CPoint kWindowInPage(9, 27);    // the preferences window inside the page
constexpr CPoint kDrag(-40, -60);         // the drag, in four steps

class SetupWindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(XvfbServer::display().empty()) << XvfbServer::error();
        X11FrameWindow::setOptions(X11FrameWindow::Options{XvfbServer::display(), true});
        X11FrameWindow::install();
        host = std::make_unique<X11TestHost>(kWidth, kHeight);
        ASSERT_TRUE(host->ok());
        globalPrefs().load();
        Plug::setEditorFactory(&PeekPlugEd::create);
        plug = std::make_unique<Plug>(nullptr);
        Plug::setEditorFactory(nullptr);
        editor = dynamic_cast<PeekPlugEd*>(plug->getEditor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->open(host->parentHandle()));
        window = X11FrameWindow::of(editor->getFrame());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(settle([this] { return window->blitCount() > 0; }));
    }
    void TearDown() override {
        if (editor) editor->close();
        plug.reset();
        host.reset();
        X11FrameWindow::setOptions(X11FrameWindow::Options{});
    }

    // Events and the editor's idle (the kit timer's work) until done holds.
    bool settle(const std::function<bool()>& done) {
        return X11TestHost::pumpUntil(*window, [&] {
            editor->idle();
            return done();
        });
    }
    // Until the frame has nothing left to draw and the server has every blit.
    void drawn() {
        long blits = -1;
        settle([&] {
            const bool quiet = blits == window->blitCount();
            blits = window->blitCount();
            return quiet;
        });
        host->sync();
    }
    void press(const CPoint& at) {
        host->moveTo(at.x, at.y);
        host->button(1, true);
        host->sync();
        settle([] { return true; });
    }
    void release(const CPoint& at) {
        host->moveTo(at.x, at.y);
        host->button(1, false);
        host->sync();
        settle([] { return true; });
    }
    // The window's pixels against the frame's back buffer (blue, green, red); a screenshot of
    // them under name.
    ::testing::AssertionResult screenShowsFrame(const char* name) {
        drawn();
        std::vector<std::uint8_t> pixels;
        int w = 0, h = 0;
        if (!host->capture(window->windowId(), pixels, w, h))
            return ::testing::AssertionFailure() << "no capture";
        const std::string path = X11TestHost::writePng(name, pixels, w, h);
        if (w != kWidth || h != kHeight)
            return ::testing::AssertionFailure() << "window of " << w << " x " << h;
        const CFrame& frame = *editor->getFrame();
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* screen = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
                const std::uint8_t* back =
                    frame.getBackBuffer() + y * frame.getBackBufferStride() + 4 * x;
                differing += std::memcmp(screen, back, 3) != 0;
            }
        if (differing)
            return ::testing::AssertionFailure() << differing << " pixels differ, see " << path;
        return ::testing::AssertionSuccess() << path;
    }

    TempHome home;
    std::unique_ptr<X11TestHost> host;
    std::unique_ptr<Plug> plug;
    PeekPlugEd* editor = nullptr;
    X11FrameWindow* window = nullptr;
};

} // namespace

TEST_F(SetupWindowOnScreen, OpenedDraggedAndClickedWhereItWasDragged) {
    const std::vector<SetupWindow*> windows = controlsOfType<SetupWindow>(*editor);
    ASSERT_EQ(windows.size(), 1u);
    SetupWindow* setup = windows[0];
    CView* page = setup->getParentView();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getViewSize(), kPage);
    ASSERT_FALSE(editor->isSetupShown());

    host->moveTo(kSetupButton.x, kSetupButton.y);
    host->click(1);
    host->sync();
    ASSERT_TRUE(settle([this] { return editor->isSetupShown(); }));
    EXPECT_TRUE(screenShowsFrame("SetupWindowOpened"));

    // By the title bar, above the window (which takes every press inside it).
    CPoint at(kPage.left + 300, kPage.top + 12);
    press(at);
    for (int step = 1; step <= 4; ++step) {
        host->moveTo(at.x + kDrag.x * step / 4, at.y + kDrag.y * step / 4);
        host->sync();
        settle([] { return true; });
    }
    at.offset(kDrag.x, kDrag.y);
    release(at);
    CRect moved = kPage;
    moved.offset(kDrag.x, kDrag.y);
    ASSERT_TRUE(settle([&] { return page->getViewSize() == moved; }));
    EXPECT_TRUE(screenShowsFrame("SetupWindowDragged"));

    // The "Analyser" tab, at the page's new place.
    host->moveTo(moved.left + kWindowInPage.x + 300, moved.top + kWindowInPage.y + 16);
    host->click(1);
    host->sync();
    ASSERT_TRUE(settle([&] { return setup->getSelectedTab() == 2; }));
    drawn();
    EXPECT_EQ(setup->getRowCount(), 8);
    EXPECT_EQ(setup->getRowPrefs().front(), 16); // "Analyser Signal"
    EXPECT_TRUE(screenShowsFrame("SetupWindowDraggedAnalyserTab"));

    // A box there: "Analyser Decay" "Slow" reaches the open graph through tag 520.
    host->moveTo(moved.left + kWindowInPage.x + 150 + 3 * 70 + 30,
                 moved.top + kWindowInPage.y + 33 + 10 + 28 + 10);
    host->click(1);
    host->sync();
    ASSERT_TRUE(settle([] { return globalPrefs().get("Analyser Decay") == 3; }));
    EXPECT_DOUBLE_EQ(editor->getAnalyserDecay(), 0.999);
    EXPECT_TRUE(screenShowsFrame("SetupWindowDraggedSlowDecay"));
}
