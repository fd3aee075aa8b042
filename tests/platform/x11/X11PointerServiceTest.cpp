/*
 * Tests the pointer service that open frame windows share: which window's display it uses,
 * warping, and the count of hides and shows. The fixture's frame has already installed the service
 * when a test starts, and closing the last frame takes it out again. Hiding is judged by the
 * server's answer as well as by the service's own counter, so the two are checked against each
 * other.
 */
#include "tests/platform/x11/X11FrameFixture.h"

#include "platform/x11/X11PointerService.h"

namespace {

using Pointer = X11FrameFixture;

// XFixes keeps hides per client, so the question has to go over the window's own connection; the
// host's would not know of them.
bool serverHides(X11FrameWindow& window, X11TestHost& host) {
    return X11TestHost::serverHidesPointerFor(window.display(), host.root());
}

TEST_F(Pointer, TheServiceIsInstalledWhileAWindowIsOpen) {
    X11PointerService& service = X11PointerService::instance();
    EXPECT_EQ(&pointerService(), &service);
    EXPECT_EQ(service.currentDisplay(), window->display());
    frame.reset();
    EXPECT_NE(&pointerService(), &service);
    EXPECT_EQ(service.currentDisplay(), nullptr);
}

TEST_F(Pointer, WarpAndQueryUseScreenCoordinates) {
    struct Case {
        CCoord x, y;
    };
    // 130,100 lies inside the host window at 100,80, so coordinates wrongly taken relative to that
    // window would come back as 30,20.
    for (const Case c : {Case{321, 234}, Case{0, 0}, Case{1279, 1023}, Case{130, 100}}) {
        pointerService().setPosition(CPoint(c.x, c.y));
        int x = -1, y = -1;
        ASSERT_TRUE(host->pointer(x, y));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        CPoint where(-1, -1);
        ASSERT_TRUE(pointerService().getPosition(where));
        EXPECT_EQ(where, CPoint(c.x, c.y));
    }
}

TEST_F(Pointer, HidesAndShowsCountAsADisplayCounterAndTheServerSeesOneHide) {
    X11PointerService& service = X11PointerService::instance();
    struct Step {
        bool show;
        int counter;
    };
    // Two hides need two shows; a show beyond them counts up, so the next hide leaves the
    // pointer shown (as a system's display counter does).
    const Step steps[] = {{false, -1}, {false, -2}, {true, -1},  {true, 0},
                          {true, 1},   {false, 0},  {false, -1}, {true, 0}};
    EXPECT_FALSE(serverHides(*window, *host));
    for (const Step& step : steps) {
        pointerService().showPointer(step.show);
        EXPECT_EQ(service.displayCounter(), step.counter);
        // If both hides reached the server, the single show at the return to 0 would leave one in
        // force and this would fail.
        EXPECT_EQ(serverHides(*window, *host), step.counter < 0) << "counter " << step.counter;
    }
}

TEST_F(Pointer, AHiddenPointerMovesToTheNextWindowWhenItsWindowCloses) {
    X11TestHost otherHost(100, 80, 500, 400);
    ASSERT_TRUE(otherHost.ok());
    auto other = std::make_unique<CFrame>(CRect(0, 0, 60, 40), otherHost.parentHandle(), nullptr);
    X11FrameWindow* second = X11FrameWindow::of(other.get());
    ASSERT_NE(second, nullptr);
    X11PointerService& service = X11PointerService::instance();
    // The window opened last provides the display, so the hide below goes to its connection and
    // not to the first one's.
    EXPECT_EQ(service.currentDisplay(), second->display());

    pointerService().showPointer(false);
    EXPECT_TRUE(serverHides(*second, otherHost));
    EXPECT_FALSE(serverHides(*window, *host));
    other.reset();
    EXPECT_EQ(service.currentDisplay(), window->display());
    EXPECT_TRUE(serverHides(*window, *host));
    EXPECT_TRUE(service.isHidden());
    pointerService().showPointer(true);
    EXPECT_FALSE(serverHides(*window, *host));

    // The last window closing while hidden starts the next one from a shown pointer.
    pointerService().showPointer(false);
    frame.reset();
    EXPECT_EQ(service.displayCounter(), 0);
}

} // namespace
