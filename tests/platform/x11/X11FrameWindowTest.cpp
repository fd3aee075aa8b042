/*
 * Compares what an X server holds for a frame's child window with the frame's back buffer after a
 * first expose, a partial repaint, an uncovering and several resizes, once with shared memory
 * allowed and once without. Pixels go from the frame through its window to the server and come
 * back over the test host's own connection. Colours written by hand stand beside the byte
 * comparison, which alone would also pass for a wrongly painted back buffer. The remaining tests
 * cover the window's place in the host, a host window destroyed early, a server without shared
 * memory and frames that get no window.
 */
#include "tests/platform/x11/X11FrameFixture.h"

#include <cstdint>
#include <sstream>

namespace {

using Pixels = std::vector<std::uint8_t>;

// The window's bytes equal the back buffer's, all four of each pixel: the test server keeps the
// byte above the 24 colour bits as it was put (the frame's alpha, 255). Describes the first
// difference.
std::string compareWithBackBuffer(const CFrame& frame, const Pixels& shown, int width, int height) {
    // The sizes must agree before a byte is read, since the loops index both buffers by the
    // window's width and height.
    const CRect& size = frame.getViewSize();
    if (width != size.width() || height != size.height()) {
        std::ostringstream text;
        text << "window " << width << "x" << height << ", frame " << size.width() << "x"
             << size.height();
        return text.str();
    }
    const std::uint8_t* buffer = frame.getBackBuffer();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                // The capture is packed at width * 4 bytes a row while the back buffer has its own
                // stride, so the two offsets are worked out apart. At width 200, byte 1 of pixel
                // 3,2 is at (2 * 200 + 3) * 4 + 1 = 1613 in the capture and at 2 * stride + 13 in
                // the back buffer.
                const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4 + c;
                const std::size_t from = static_cast<std::size_t>(y) * frame.getBackBufferStride() +
                                         static_cast<std::size_t>(x) * 4 + c;
                if (shown[at] != buffer[from]) {
                    std::ostringstream text;
                    text << "pixel " << x << "," << y << " byte " << c << ": window "
                         << int(shown[at]) << ", back buffer " << int(buffer[from]);
                    return text.str();
                }
            }
    return "";
}

// Blue, green, red of one pixel.
std::string bgrAt(const Pixels& pixels, int width, int x, int y) {
    // In a window 200 wide, pixel 50,60 starts at (60 * 200 + 50) * 4 = 48200. Blue comes first,
    // so MakeCColor(200, 30, 30) reads as "30,30,200".
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return std::to_string(pixels[at]) + "," + std::to_string(pixels[at + 1]) + "," +
           std::to_string(pixels[at + 2]);
}

// The same cases with the shared-memory path and with plain XPutImage.
class X11FramePixels : public X11FrameFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { open(GetParam()); }
    std::string name(const std::string& what) const {
        return what + (GetParam() ? "-shm" : "-putimage");
    }
    // Writes the picture before comparing, so that a failure can name it, then keeps the bytes for
    // later bgrAt checks. A failed capture ends this helper only, and last stays as it was.
    void expectShownAsBackBuffer(const std::string& picture) {
        Pixels shown;
        int width = 0, height = 0;
        ASSERT_TRUE(host->capture(window->windowId(), shown, width, height));
        const std::string path = X11TestHost::writePng(picture, shown, width, height);
        EXPECT_EQ(compareWithBackBuffer(*frame, shown, width, height), "") << path;
        last = shown;
        lastWidth = width;
    }

    // Filled by expectShownAsBackBuffer, which therefore has to run before a test reads single
    // pixels.
    Pixels last;
    int lastWidth = 0;
};

TEST_P(X11FramePixels, TheWindowShowsTheBackBufferAfterTheFirstExpose) {
    // Without this check both parameters could take the same path unnoticed, as the pixels would
    // match either way.
    EXPECT_EQ(window->usesShm(), GetParam());
    expectShownAsBackBuffer(name("frame"));
    Pixels around;
    int width = 0, height = 0;
    ASSERT_TRUE(host->capture(host->parent, around, width, height));
    X11TestHost::writePng(name("host-window"), around, width, height);
    // Hand-computed: each view's colour inside it, the background between and around them.
    EXPECT_EQ(bgrAt(last, lastWidth, 50, 60), "30,30,200");
    EXPECT_EQ(bgrAt(last, lastWidth, 150, 60), "220,60,30");
    EXPECT_EQ(bgrAt(last, lastWidth, 100, 60), "40,40,40");
    EXPECT_EQ(bgrAt(last, lastWidth, 5, 5), "40,40,40");
    // The right and bottom edges of a view are exclusive: "a" ends at 90,110, so 89,109 is its
    // last pixel and 90,110 is already background.
    EXPECT_EQ(bgrAt(last, lastWidth, 89, 109), "30,30,200");
    EXPECT_EQ(bgrAt(last, lastWidth, 90, 110), "40,40,40");
}

TEST_P(X11FramePixels, ADirtyViewGoesUpAloneAtTheNextIdle) {
    const long before = window->blitCount();
    a->fill = MakeCColor(20, 180, 90);
    a->setDirty();
    frame->idle();
    // One dirty view must cost exactly one blit. The pixel in "b" is read below as well, to show
    // that its area kept its colour.
    EXPECT_EQ(window->blitCount(), before + 1);
    expectShownAsBackBuffer(name("dirty-view"));
    EXPECT_EQ(bgrAt(last, lastWidth, 50, 60), "90,180,20");
    EXPECT_EQ(bgrAt(last, lastWidth, 150, 60), "220,60,30");
}

TEST_P(X11FramePixels, AnExposedWindowIsShownAgainFromTheBackBuffer) {
    // A window laid over the frame and taken away again leaves the server with an expose to
    // answer; nothing is repainted, the back buffer goes up as it is.
    X11TestHost cover(120, 80, 130, 100);
    ASSERT_TRUE(cover.ok());
    // Counted while the cover is still up. It starts at 130,100 on the screen and the frame at
    // 100,80, so it hides x 30 to 149 and y 20 to 99 of the frame, parts of both views.
    const long before = window->blitCount();
    cover.destroyParent();
    ASSERT_TRUE(pumpUntil([&] { return window->blitCount() > before; }));
    expectShownAsBackBuffer(name("exposed"));
}

TEST_P(X11FramePixels, ResizingTheFrameResizesTheChildWindow) {
    struct Size {
        CCoord width, height;
    };
    // The frame grows, shrinks below its first size of 200 x 120, then grows again.
    for (const Size size : {Size{300, 200}, Size{120, 80}, Size{260, 180}}) {
        // As a host asked by the view, the host's window takes the frame's size.
        host->resize(size.width, size.height);
        ASSERT_TRUE(frame->setSize(size.width, size.height));
        int width = 0, height = 0;
        // The frame resizes its window over one connection and the host asks for the geometry over
        // another, so the new size may show up late and has to be waited for.
        EXPECT_TRUE(pumpUntil([&] {
            return host->geometry(window->windowId(), width, height) && width == size.width &&
                   height == size.height;
        })) << width
            << "x" << height;
        frame->idle();
        pumpUntil([] { return false; }, 50); // let the server's exposes in, they change nothing
        expectShownAsBackBuffer(name("resized-" + std::to_string(size.width)));
        // A fallback to the plain path during a resize would still show the right pixels, so the
        // path is checked at each size.
        EXPECT_EQ(window->usesShm(), GetParam());
    }
    // This pixel lay outside the 120 x 80 frame of the step before, so it had to be painted anew;
    // 220,150 lies outside even the first 200 x 120.
    EXPECT_EQ(bgrAt(last, lastWidth, 150, 60), "220,60,30");
    EXPECT_EQ(bgrAt(last, lastWidth, 220, 150), "40,40,40");
}

INSTANTIATE_TEST_SUITE_P(Paths, X11FramePixels, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& path) {
                             return path.param ? "Shm" : "PutImage";
                         });

TEST_F(X11FrameFixture, TheWindowIsAChildOfTheHostWindowAtItsCorner) {
    EXPECT_EQ(window->parentId(), host->parent);
    int width = 0, height = 0;
    ASSERT_TRUE(host->geometry(window->windowId(), width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 120);
    EXPECT_GE(window->connectionFd(), 0);
    EXPECT_NE(window->display(), host->display);
}

TEST_F(X11FrameFixture, AHostThatDestroysItsWindowFirstLeavesAFrameThatClosesCleanly) {
    host->destroyParent();
    // The server destroys the child along with its parent, but the window learns of it only by
    // processing events.
    ASSERT_TRUE(pumpUntil([this] { return window->isDestroyed(); }));
    frame->invalid();
    const long before = window->blitCount();
    frame->idle();
    // The invalidated frame would normally blit at idle; with its window gone the count must stand
    // still, while setSize still succeeds for the frame itself.
    EXPECT_EQ(window->blitCount(), before);
    EXPECT_TRUE(frame->setSize(100, 100));
    window->setKeyboardFocus(true);
    EXPECT_FALSE(window->hasKeyboardFocus());
    frame.reset(); // destroys nothing more on the server and closes the connection
}

// A server without MIT-SHM (as many a remote display): the window falls back to XPutImage by
// itself and shows the same pixels.
TEST(X11FrameWindowOpen, WithoutSharedMemoryOnTheServerThePlainPathShowsTheFrame) {
    const std::string& display = XvfbServer::displayWithoutShm();
    ASSERT_FALSE(display.empty()) << XvfbServer::error();
    // Shared memory is allowed here, so usesShm() can be false only because of the server.
    X11FrameWindow::setOptions(X11FrameWindow::Options{display, true});
    X11FrameWindow::install();
    // Declared before the frame, so the frame is destroyed first, while its parent window still
    // exists.
    X11TestHost host(120, 90, 100, 80, display);
    ASSERT_TRUE(host.ok());
    CFrame frame(CRect(0, 0, 120, 90), host.parentHandle(), nullptr);
    frame.setBackgroundColor(MakeCColor(10, 200, 120));
    X11FrameWindow* window = X11FrameWindow::of(&frame);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->usesShm());
    ASSERT_TRUE(X11TestHost::pumpUntil(*window, [&] { return window->blitCount() > 0; }));
    Pixels shown;
    int width = 0, height = 0;
    ASSERT_TRUE(host.capture(window->windowId(), shown, width, height));
    const std::string path = X11TestHost::writePng("no-shm-server", shown, width, height);
    EXPECT_EQ(compareWithBackBuffer(frame, shown, width, height), "") << path;
    EXPECT_EQ(bgrAt(shown, width, 60, 45), "120,200,10");
    // The options are static and outlast the test, so they are put back for the next one.
    X11FrameWindow::setOptions(X11FrameWindow::Options{});
}

TEST(X11FrameWindowOpen, WithoutAUsableParentOrDisplayTheFrameIsHeadless) {
    ASSERT_FALSE(XvfbServer::display().empty()) << XvfbServer::error();
    X11FrameWindow::install();
    struct Case {
        std::string display;
        void* parent;
        X11FrameWindow::Failure failure;
    };
    // The first case reaches a server but names a parent that must be refused; the second already
    // fails at opening the display.
    const Case cases[] = {
        {XvfbServer::display(), reinterpret_cast<void*>(std::uintptr_t{0x7ffffff}),
         X11FrameWindow::Failure::badParent},
        {":64999", reinterpret_cast<void*>(std::uintptr_t{0x400001}),
         X11FrameWindow::Failure::noDisplay},
    };
    for (const Case& c : cases) {
        // The options have to be set before the frame is built, because its constructor is what
        // tries to open the window.
        X11FrameWindow::setOptions(X11FrameWindow::Options{c.display, true});
        CFrame frame(CRect(0, 0, 50, 40), c.parent, nullptr);
        EXPECT_EQ(frame.getWindow(), nullptr) << c.display;
        EXPECT_EQ(X11FrameWindow::lastFailure(), c.failure) << c.display;
        frame.idle(); // paints its back buffer without a window
        // Byte 3 is the alpha of the first pixel.
        EXPECT_EQ(frame.getBackBuffer()[3], 255);
    }
    X11FrameWindow::setOptions(X11FrameWindow::Options{});
}

} // namespace
