#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class X11FrameWindow;
struct _XDisplay;

// The host's side of the X11 tests: a connection of its own to the test server, a top-level
// window at a known place on the screen that stands for the host's editor window (a frame's
// window is its child at its top-left corner), fake input through XTest, and the pixels of a
// window. Like a window manager, it gives its window the keyboard focus.
//
// Threads: the test's main thread.
class X11TestHost {
public:
    // On the main test server, or on `display`.
    X11TestHost(int width, int height, int x = 100, int y = 80, const std::string& display = "");
    ~X11TestHost();
    X11TestHost(const X11TestHost&) = delete;
    X11TestHost& operator=(const X11TestHost&) = delete;

    bool ok() const { return display != nullptr && parent != 0; }
    // The parent as a view gets it ("X11EmbedWindowID").
    void* parentHandle() const;

    // The pointer to (x, y) of the parent window (and so of the frame).
    void moveTo(int x, int y);
    void button(unsigned number, bool press);
    void click(unsigned number);
    void key(unsigned long keysym, bool press);
    void tap(unsigned long keysym);
    // Waits until the server has handled everything sent.
    void sync();

    bool geometry(unsigned long window, int& width, int& height);
    // A window's pixels, 4 bytes each (blue, green, red and the byte the server keeps above
    // them), rows of 4 * width bytes.
    bool capture(unsigned long window, std::vector<std::uint8_t>& pixels, int& width, int& height);
    bool pointer(int& rootX, int& rootY);
    unsigned long focus();
    // Key presses that reached the parent window itself since the last call.
    int takeParentKeyPresses();
    void resize(int width, int height);
    void destroyParent();

    // Whether the server keeps the pointer hidden for the client on `connection`: an XFixes
    // show is refused (BadMatch) from a client that hid nothing; a successful probe is undone.
    static bool serverHidesPointerFor(_XDisplay* connection, unsigned long root);
    unsigned long root() const;

    // Runs the window's event handling until done() holds or the time is out.
    static bool pumpUntil(X11FrameWindow& window, const std::function<bool()>& done,
                          int timeoutMs = 5000);
    // Writes pixels as a PNG picture into the tests' output folder; the path written.
    static std::string writePng(const std::string& name, const std::vector<std::uint8_t>& pixels,
                                int width, int height);

    _XDisplay* display = nullptr;
    unsigned long parent = 0;
    int originX;
    int originY;
};
