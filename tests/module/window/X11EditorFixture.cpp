/*
 * Sets up the host's X window on the test display, attaches the plug-in's view to it and lets
 * tests look at and click the result. Input is injected through the host's own X connection, and
 * the plug-in reacts once the run loop is driven, so a click needs a later runUntil before its
 * effect can be checked. Captures look the child window up afresh.
 */
#include "tests/module/window/X11EditorFixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

using namespace vst3;

void X11EditorFixture::SetUp() {
    HostedPluginTest::SetUp();
    ASSERT_FALSE(XvfbServer::display().empty()) << XvfbServer::error();
    setenv("DISPLAY", XvfbServer::display().c_str(), 1);
    host = std::make_unique<X11TestHost>(kWidth, kHeights[0]);
    ASSERT_TRUE(host->ok());
    viewHost.frame.onResize = [this](int width, int height) { host->resize(width, height); };
    moveAway();
}

void X11EditorFixture::TearDown() {
    // The view goes first: its window is a child of the host's, and the resize callback uses host.
    viewHost.close();
    host.reset();
}

bool X11EditorFixture::openEditor() {
    return viewHost.open(host->parentHandle()) == kResultOk;
}

int X11EditorFixture::childCount() {
    Window rootReturn = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The result -1 keeps a failed query apart from a window with no children.
    if (!XQueryTree(host->display, host->parent, &rootReturn, &parentReturn, &children, &count))
        return -1;
    if (children) XFree(children);
    return static_cast<int>(count);
}

unsigned long X11EditorFixture::pluginWindow() {
    Window rootReturn = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(host->display, host->parent, &rootReturn, &parentReturn, &children, &count))
        return 0;
    // The list is read only when it has exactly one entry, and is freed whatever the count.
    const Window child = count == 1 ? children[0] : 0;
    if (children) XFree(children);
    return child;
}

PngCodec::Image X11EditorFixture::capture() {
    PngCodec::Image image;
    const unsigned long window = pluginWindow();
    if (window == 0 || !host->capture(window, image.pixels, image.width, image.height))
        return PngCodec::Image{};
    return image;
}

PngCodec::Image X11EditorFixture::captureWhenShowing(const PngCodec::Image& expected,
                                                     int timeoutMs) {
    PngCodec::Image last;
    runUntil(
        [&] {
            // The last capture is kept even on a timeout, so the caller can compare and save what
            // was shown.
            last = capture();
            return differingPixels(last, expected) == 0;
        },
        timeoutMs);
    return last;
}

void X11EditorFixture::click(const CPoint& where) {
    host->moveTo(static_cast<int>(where.x), static_cast<int>(where.y));
    host->click(1);
}

void X11EditorFixture::moveAway() {
    // These are screen coordinates, well outside the host window, whose right and bottom edges
    // start at 860 and 710.
    XTestFakeMotionEvent(host->display, DefaultScreen(host->display), 1270, 1010, CurrentTime);
    host->sync();
}
