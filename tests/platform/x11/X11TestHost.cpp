/*
 * Plays the host application for the tests: it opens its own connection to the server, maps a
 * window to serve as a frame's parent, sends pointer and key input through XTest and reads back
 * sizes and pixels. Input and window changes end with a sync, so the server has handled them when
 * the call returns. The frame's window sees the resulting events only when pumpUntil processes its
 * separate connection. Construction can stop early without a display, so callers check ok() first.
 */
#include "tests/platform/x11/X11TestHost.h"

#include "platform/kit/PngCodec.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11FrameWindow.h"
#include "tests/platform/x11/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>

X11TestHost::X11TestHost(int width, int height, int x, int y, const std::string& server)
    : originX(x), originY(y) {
    const std::string& name = server.empty() ? XvfbServer::display() : server;
    if (name.empty()) return;
    display = XOpenDisplay(name.c_str());
    if (!display) return;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x203040;
    // Keeps a window manager from moving or decorating the window, so it stays at x, y, which
    // moveTo counts on.
    attributes.override_redirect = True;
    // StructureNotifyMask brings the MapNotify awaited below, KeyPressMask the presses that
    // takeParentKeyPresses counts.
    attributes.event_mask = KeyPressMask | StructureNotifyMask;
    parent =
        XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, parent);
    XEvent event;
    // Setting the focus to a window that is not yet viewable is an X error, so this waits for the
    // map and drops other structure events on the way.
    do XWindowEvent(display, parent, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSetInputFocus(display, parent, RevertToPointerRoot, CurrentTime);
    sync();
}

X11TestHost::~X11TestHost() {
    if (!display) return;
    // destroyParent sets parent to 0, so a window already destroyed is not destroyed again here.
    if (parent) XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

void* X11TestHost::parentHandle() const {
    // An X window is a number and not an address; the id travels inside the pointer value and must
    // not be dereferenced.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
}

unsigned long X11TestHost::root() const {
    return DefaultRootWindow(display);
}

void X11TestHost::sync() {
    // False keeps the events already queued, which takeParentKeyPresses still has to find.
    XSync(display, False);
}

void X11TestHost::moveTo(int x, int y) {
    // Takes a position inside the host window and adds its origin: 50,60 in a window at 100,80
    // becomes 150,140 on the screen.
    XTestFakeMotionEvent(display, DefaultScreen(display), originX + x, originY + y, CurrentTime);
    sync();
}

void X11TestHost::button(unsigned number, bool press) {
    XTestFakeButtonEvent(display, number, press ? True : False, CurrentTime);
    sync();
}

void X11TestHost::click(unsigned number) {
    button(number, true);
    button(number, false);
}

void X11TestHost::key(unsigned long keysym, bool press) {
    // XTest presses keys, not characters. XK_A and XK_a lead to the same key, so Shift has to be
    // pressed by a call of its own.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), press ? True : False,
                      CurrentTime);
    sync();
}

void X11TestHost::tap(unsigned long keysym) {
    key(keysym, true);
    key(keysym, false);
}

bool X11TestHost::geometry(unsigned long window, int& width, int& height) {
    Window rootReturn = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // On failure width and height keep their old values.
    if (!XGetGeometry(display, window, &rootReturn, &x, &y, &w, &h, &border, &depth)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool X11TestHost::capture(unsigned long window, std::vector<std::uint8_t>& pixels, int& width,
                          int& height) {
    if (!geometry(window, width, height)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    // The tests read four bytes a pixel with blue first; an image laid out otherwise counts as a
    // failed capture.
    const bool layout = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    if (layout) {
        pixels.resize(static_cast<std::size_t>(width) * height * 4);
        // Copied row by row because bytes_per_line may exceed width * 4, while the result is
        // packed without padding.
        for (int row = 0; row < height; ++row)
            std::copy_n(reinterpret_cast<const std::uint8_t*>(image->data) +
                            static_cast<std::ptrdiff_t>(row) * image->bytes_per_line,
                        static_cast<std::size_t>(width) * 4,
                        pixels.begin() + static_cast<std::ptrdiff_t>(row) * width * 4);
    }
    XDestroyImage(image);
    return layout;
}

bool X11TestHost::pointer(int& rootX, int& rootY) {
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0;
    unsigned mask = 0;
    // False also when the pointer is on another screen.
    return XQueryPointer(display, DefaultRootWindow(display), &rootReturn, &child, &rootX, &rootY,
                         &x, &y, &mask);
}

unsigned long X11TestHost::focus() {
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    return window;
}

int X11TestHost::takeParentKeyPresses() {
    // Brings in presses the server has already sent, which would otherwise be missed. Counting
    // removes them, so a second call starts from zero.
    sync();
    int presses = 0;
    XEvent event;
    while (XCheckTypedWindowEvent(display, parent, KeyPress, &event)) ++presses;
    return presses;
}

void X11TestHost::resize(int width, int height) {
    XResizeWindow(display, parent, static_cast<unsigned>(width), static_cast<unsigned>(height));
    sync();
}

void X11TestHost::destroyParent() {
    XDestroyWindow(display, parent);
    parent = 0;
    sync();
}

bool X11TestHost::serverHidesPointerFor(_XDisplay* connection, unsigned long rootWindow) {
    // There is no request that asks whether the pointer is hidden, so this tries to show it.
    // XFixes answers a show without an earlier hide by the same client with an error, which the
    // trap turns into false; without the trap, Xlib's default handler would end the process. If
    // the show succeeds, the hide that follows restores the count.
    X11ErrorTrap trap(connection);
    XFixesShowCursor(connection, rootWindow);
    if (!trap.sync()) return false;
    XFixesHideCursor(connection, rootWindow);
    trap.sync();
    return true;
}

bool X11TestHost::pumpUntil(X11FrameWindow& window, const std::function<bool()>& done,
                            int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        window.processEvents();
        // Tested after the events and before the clock, so even a timeout of 0 gets one full try.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        pollfd readable{window.connectionFd(), POLLIN, 0};
        // Waits 10 ms at most, since the condition may depend on something that never makes this
        // connection readable, such as a geometry read over the host's.
        poll(&readable, 1, 10);
    }
}

std::string X11TestHost::writePng(const std::string& name, const std::vector<std::uint8_t>& pixels,
                                  int width, int height) {
    const std::string folder = SOLVANTA_X11_OUT_DIR "/x11-shots";
    // The result is ignored because the folder normally exists after the first picture.
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name + ".png";
    PngCodec::writeFile(path.c_str(), pixels.data(), width, height, width * 4, false);
    return path;
}
