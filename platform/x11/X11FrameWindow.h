#pragma once

#include "platform/kit/CView.h"
#include "platform/kit/FrameWindow.h"

#include <memory>
#include <string>

class CFrame;
class X11ImageUpload;
struct _XDisplay;
struct _XGC;
union _XEvent;

// The window of a CFrame on Linux: a child window of the host's window (the "X11EmbedWindowID"
// handed to the view), on a connection of its own (XOpenDisplay) per frame. The frame's back
// buffer goes up by dirty rectangles, through MIT-SHM where the server allows it, else with
// XPutImage. The window's events reach the frame through its dispatch calls: Expose, buttons
// (1, 2, 3 the left, middle and right button; 4 and 5 the wheel), pointer motion, leaving, and
// keys while the window holds the keyboard; otherwise the window selects no keys, so they go on
// to the host, which hands them to the view. The window takes the keyboard while the frame's
// focus view is one that types (an open text box, CTextEdit, or an option menu's open list,
// COptionMenu), as seen after each event and at each processEvents, and gives it back after;
// other focus views (the graph after a drag) leave the keys with the host. setKeyboardFocus does
// the same by hand.
//
// Capture: X's implicit grab sends every pointer event to the window from a press until the last
// button is released, in window coordinates also outside it, which is all the kit's capture
// needs; setCapture only records the state.
//
// Use from the view: install() once; after the editor opened its frame, of(frame) gives the
// window (null for a headless frame: no display, a bad parent or no usable visual).
// Register connectionFd() with the host's run loop and call processEvents() when it is readable,
// and also from each timer tick: Xlib reads events into its queue during other calls too (a
// blit's sync), and those do not make the descriptor readable again. Unregister the descriptor
// before the editor closes the frame, which closes the connection.
//
// Threads: the UI thread only. The connection is used by no other thread, so Xlib needs no
// XInitThreads for it.
class X11FrameWindow final : public FrameWindow {
public:
    struct Options {
        std::string display;  // empty: $DISPLAY
        bool allowShm = true; // false: XPutImage only
    };
    enum class Failure { none, noDisplay, badParent, noVisual };

    // The options for the windows opened from now on.
    static void setOptions(const Options& options);
    static const Options& options();
    // Makes CFrame open its windows here (CFrame::setWindowFactory).
    static void install();
    // The factory: a window for `frame` in the host's window `parent` (an X window id), or null
    // (see lastFailure).
    static FrameWindow* create(CFrame& frame, void* parent);
    // Why the last create gave null (none after a success).
    static Failure lastFailure();
    // The frame's window when it is an X11 one.
    static X11FrameWindow* of(const CFrame* frame);

    ~X11FrameWindow() override;
    X11FrameWindow(const X11FrameWindow&) = delete;
    X11FrameWindow& operator=(const X11FrameWindow&) = delete;

    // FrameWindow.
    void blit(const CRect& rect) override;
    void setSize(CCoord width, CCoord height) override;
    void setCapture(bool on) override { captured = on; }

    // The connection's descriptor, readable when events wait.
    int connectionFd() const;
    // Hands every waiting event to the frame; returns how many it handled.
    int processEvents();
    // Takes the keyboard focus and selects key events (on), or gives the focus back to the
    // window that had it and lets keys go to the host again (off).
    void setKeyboardFocus(bool on);
    bool hasKeyboardFocus() const { return keyboardFocus; }

    bool isCaptured() const { return captured; }
    bool usesShm() const;
    unsigned long windowId() const { return window; }
    unsigned long parentId() const { return parent; }
    _XDisplay* display() const { return connection; }
    // Rectangles put on the screen so far.
    long blitCount() const { return blits; }
    // The host destroyed the window (with its parent): nothing more is sent for it.
    bool isDestroyed() const { return destroyed; }

private:
    X11FrameWindow(CFrame& frame, _XDisplay* display, unsigned long parent);
    bool open();
    void handle(_XEvent& event);
    void selectInput();
    // Takes or gives back the keyboard when a focus view that types came or went.
    void followFocusView();
    // A move, unless it repeats the last one (an enter and its motion come in pairs).
    void moved(const CPoint& where, CButtonState buttons);

    CFrame& frame;
    _XDisplay* connection;
    unsigned long parent;
    unsigned long window = 0;
    unsigned long colormap = 0;
    _XGC* gc = nullptr;
    std::unique_ptr<X11ImageUpload> upload;
    CRect exposed;
    CPoint lastMove{-1000000, -1000000};
    CButtonState lastMoveButtons = 0;
    bool typingFocusSeen = false;
    unsigned long focusBefore = 0;
    int focusRevertBefore = 0;
    long blits = 0;
    bool captured = false;
    bool keyboardFocus = false;
    bool destroyed = false;
};
