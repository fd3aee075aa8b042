/*
 * Puts a frame into a child window of the host and carries traffic both ways. create builds the
 * object and open does the server work; the upload object appears only when open succeeds, so a
 * null `upload` marks a window that never came up and the other methods test for it. Events run
 * from processEvents through handle to the frame's dispatch calls, and pixels come back through
 * blit to the upload. Options and the last failure are shared by all windows.
 */
#include "platform/x11/X11FrameWindow.h"

#include "platform/kit/CFrame.h"
#include "platform/vst2/AEffect.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11ImageUpload.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11PointerService.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>

namespace {

X11FrameWindow::Options currentOptions;
X11FrameWindow::Failure failure = X11FrameWindow::Failure::none;

// StructureNotifyMask is what brings the DestroyNotify that sets `destroyed`.
constexpr long kPointerEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                                StructureNotifyMask;
// Selected only while the window holds the keyboard: X passes a key event that a window has not
// selected on to its ancestors, which is how the host gets it.
constexpr long kKeyEvents = KeyPressMask | KeyReleaseMask | FocusChangeMask;

// The back buffer's layout as a pixel: 32 bits, red, green, blue in bytes 2, 1, 0.
bool matchesBackBuffer(Display* display, const Visual* visual, int depth) {
    if (!visual || visual->c_class != TrueColor || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return false;
    // Depth does not tell how pixels are stored: a server may pack depth 24 into 24 bits, which
    // the 32-bit rows of the back buffer would not fit. The format list gives the storage size for
    // each depth.
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
    if (formats) XFree(formats);
    return found;
}

} // namespace

void X11FrameWindow::setOptions(const Options& options) {
    currentOptions = options;
}

const X11FrameWindow::Options& X11FrameWindow::options() {
    return currentOptions;
}

void X11FrameWindow::install() {
    CFrame::setWindowFactory(&X11FrameWindow::create);
}

X11FrameWindow::Failure X11FrameWindow::lastFailure() {
    return failure;
}

X11FrameWindow* X11FrameWindow::of(const CFrame* frame) {
    return frame ? dynamic_cast<X11FrameWindow*>(frame->getWindow()) : nullptr;
}

FrameWindow* X11FrameWindow::create(CFrame& frame, void* parent) {
    failure = Failure::none;
    // The pointer carries a window id as its value and is not an address to read. Id 0 is refused
    // before a connection is opened.
    const auto parentId = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent));
    if (!parentId) {
        failure = Failure::badParent;
        return nullptr;
    }
    Display* display =
        XOpenDisplay(currentOptions.display.empty() ? nullptr : currentOptions.display.c_str());
    if (!display) {
        failure = Failure::noDisplay;
        return nullptr;
    }
    // From here the object owns the connection, so a failed open closes it through the destructor.
    std::unique_ptr<X11FrameWindow> window(new X11FrameWindow(frame, display, parentId));
    if (!window->open()) return nullptr;
    return window.release();
}

X11FrameWindow::X11FrameWindow(CFrame& owner, _XDisplay* display, unsigned long parentWindow)
    : frame(owner), connection(display), parent(parentWindow) {}

bool X11FrameWindow::open() {
    X11ErrorTrap trap(connection);
    XWindowAttributes parentAttributes{};
    // This call waits for the server's answer, so an error for a bad id has been caught by the
    // time it returns and no sync is needed.
    if (!XGetWindowAttributes(connection, parent, &parentAttributes) || trap.error()) {
        failure = Failure::badParent;
        return false;
    }
    // Taken from the parent, which need not be on the connection's default screen.
    const int screen = XScreenNumberOfScreen(parentAttributes.screen);
    Visual* visual = DefaultVisual(connection, screen);
    int depth = DefaultDepth(connection, screen);
    // The default visual is tried first since it needs no colormap of its own; otherwise any
    // depth-24 TrueColor visual with the right layout will do.
    if (!matchesBackBuffer(connection, visual, depth)) {
        XVisualInfo info{};
        if (!XMatchVisualInfo(connection, screen, 24, TrueColor, &info) ||
            !matchesBackBuffer(connection, info.visual, info.depth)) {
            failure = Failure::noVisual;
            return false;
        }
        visual = info.visual;
        depth = info.depth;
        // A window whose visual differs from its parent's cannot inherit the colormap; creating it
        // without a matching one fails with BadMatch.
        colormap = XCreateColormap(connection, parentAttributes.root, visual, AllocNone);
    }

    const CRect& size = frame.getViewSize();
    XSetWindowAttributes attributes{};
    // No background: the window shows only what the frame puts there, without a flash of
    // colour before each expose.
    attributes.background_pixmap = None;
    // Set explicitly because the default copies the parent's border pixmap, which is a BadMatch
    // when the depths differ.
    attributes.border_pixel = 0;
    // On a resize the server keeps the old picture at the top left instead of discarding it.
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = kPointerEvents;
    attributes.colormap = colormap;
    const unsigned long mask =
        CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | (colormap ? CWColormap : 0);
    // X refuses a width or height of 0, so a frame of 0 x 0 opens as a 1 x 1 window.
    window = XCreateWindow(connection, parent, 0, 0,
                           static_cast<unsigned>(std::max<CCoord>(size.width(), 1)),
                           static_cast<unsigned>(std::max<CCoord>(size.height(), 1)), 0, depth,
                           InputOutput, visual, mask, &attributes);
    gc = XCreateGC(connection, window, 0, nullptr);
    XMapWindow(connection, window);
    // The create, GC and map requests are only queued and the ids come from Xlib itself, so a
    // refusal shows up only after this round trip.
    if (!trap.sync()) {
        failure = Failure::badParent; // gone meanwhile, or refused the child
        return false;
    }
    // Made last, once the window is known to exist. The attach below belongs to the same
    // condition: the destructor detaches only when `upload` is set.
    upload = std::make_unique<X11ImageUpload>(connection, visual, depth, currentOptions.allowShm);
    upload->resize(size.width(), size.height());
    X11PointerService::instance().attach(connection, parentAttributes.root);
    return true;
}

X11FrameWindow::~X11FrameWindow() {
    // Comes before anything is torn down, because detaching may still send a show-pointer request
    // over this connection.
    if (upload) X11PointerService::instance().detach(connection);
    {
        // The inner scope ends the trap before the connection closes. Within it the order matters:
        // setKeyboardFocus does nothing without `upload`, and the upload has to detach its segment
        // while the connection is open.
        X11ErrorTrap trap(connection);
        if (keyboardFocus) setKeyboardFocus(false);
        upload.reset();
        if (gc) XFreeGC(connection, gc);
        if (window && !destroyed) XDestroyWindow(connection, window);
        if (colormap) XFreeColormap(connection, colormap);
        trap.sync();
    }
    XCloseDisplay(connection);
}

int X11FrameWindow::connectionFd() const {
    return ConnectionNumber(connection);
}

bool X11FrameWindow::usesShm() const {
    return upload && upload->usesShm();
}

void X11FrameWindow::blit(const CRect& rect) {
    if (destroyed || !upload) return;
    const CRect& size = frame.getViewSize();
    CRect shown = rect;
    // put does no clipping and computes raw offsets from the rectangle, so it must lie inside the
    // view before it gets there.
    shown.bound(CRect(0, 0, size.width(), size.height()));
    if (shown.isEmpty() || !frame.getBackBuffer()) return;
    // Costs nothing when the size is unchanged, and keeps the image in step with the back buffer
    // if the view changed size without a setSize call.
    upload->resize(size.width(), size.height());
    upload->put(window, gc, frame.getBackBuffer(), frame.getBackBufferStride(), shown.left,
                shown.top, shown.width(), shown.height());
    ++blits;
}

void X11FrameWindow::setSize(CCoord width, CCoord height) {
    if (destroyed || !upload || width <= 0 || height <= 0) return;
    X11ErrorTrap trap(connection);
    XResizeWindow(connection, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(connection);
    upload->resize(width, height);
}

void X11FrameWindow::selectInput() {
    // XSelectInput replaces this client's whole mask, so the pointer events are named again each
    // time.
    XSelectInput(connection, window, kPointerEvents | (keyboardFocus ? kKeyEvents : 0));
}

void X11FrameWindow::setKeyboardFocus(bool on) {
    if (destroyed || !upload || on == keyboardFocus) return;
    X11ErrorTrap trap(connection);
    // Set before selectInput, which reads it to choose the mask.
    keyboardFocus = on;
    selectInput();
    Window focus = 0;
    int revert = 0;
    // When taking the focus, the answer is what to restore later. When giving it back, it shows
    // whether the window still has the focus; if it has moved elsewhere meanwhile, it stays there.
    XGetInputFocus(connection, &focus, &revert);
    if (on) {
        focusBefore = focus;
        focusRevertBefore = revert;
        XSetInputFocus(connection, window, RevertToParent, CurrentTime);
    } else if (focus == window) {
        XSetInputFocus(connection, focusBefore, focusRevertBefore, CurrentTime);
        if (!trap.sync()) // the window that had the focus is gone
            XSetInputFocus(connection, PointerRoot, RevertToPointerRoot, CurrentTime);
    }
    XFlush(connection);
}

void X11FrameWindow::followFocusView() {
    const CView* focus = frame.getFocusView();
    const bool typing = focus && (focus->isTypeOf("CTextEdit") || focus->isTypeOf("COptionMenu"));
    // Compared with the last typing state and not with `keyboardFocus`, so a focus set by hand
    // through setKeyboardFocus lasts until a typing view comes or goes.
    if (typing == typingFocusSeen) return;
    typingFocusSeen = typing;
    setKeyboardFocus(typing);
}

int X11FrameWindow::processEvents() {
    if (!upload) return 0;
    X11ErrorTrap trap(connection);
    // The focus view may have changed since the last call without any event of this window.
    followFocusView();
    int handled = 0;
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        // QueuedAlready counts only events already read from the connection, so the peek cannot
        // block. With no next event in the queue, the current one is handled as it is. Example:
        // moves to x = 10, 12 and 15 with equal state reach the frame as one move to 15 and count
        // as one.
        if (XEventsQueued(connection, QueuedAlready) > 0) {
            XEvent next;
            XPeekEvent(connection, &next);
            // Only the last of a run of moves counts; a release and press of one key at the
            // same time is the key repeating, which goes on as presses.
            if (event.type == MotionNotify && next.type == MotionNotify &&
                next.xmotion.window == event.xmotion.window &&
                next.xmotion.state == event.xmotion.state)
                continue;
            if (event.type == KeyRelease && next.type == KeyPress &&
                next.xkey.keycode == event.xkey.keycode && next.xkey.time == event.xkey.time)
                continue;
        }
        handle(event);
        // Done per event, since a click may open a text box that wants the keys straight away.
        followFocusView();
        ++handled;
    }
    return handled;
}

void X11FrameWindow::moved(const CPoint& where, CButtonState buttons) {
    // The start value of `lastMove` lies far outside a window, so the first real move gets
    // through.
    if (where == lastMove && buttons == lastMoveButtons) return;
    lastMove = where;
    lastMoveButtons = buttons;
    frame.dispatchMouseMoved(where, buttons);
}

void X11FrameWindow::handle(XEvent& event) {
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        // One uncovering may arrive as several rectangles, with `count` telling how many follow.
        // They are joined and dispatched at 0: (0,0,10,10) and (20,0,30,10) become one expose of
        // (0,0,30,10).
        exposed.unite(CRect(e.x, e.y, e.x + e.width, e.y + e.height));
        if (e.count == 0) {
            const CRect rect = exposed;
            exposed = CRect();
            frame.dispatchExpose(rect);
        }
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        const CPoint where(e.x, e.y);
        CMouseWheelAxis axis = kMouseWheelAxisY;
        float distance = 0;
        if (X11Input::wheelOf(e.button, axis, distance)) {
            // A wheel step arrives as a press and a release. Only the press counts, and the
            // release ends here too so that it is not taken for a mouse button.
            if (event.type == ButtonPress)
                frame.dispatchWheel(where, axis, distance, X11Input::buttonsOf(e.state));
            break;
        }
        // An event's state describes the moment before it, so the button that changed comes from
        // the event's own field and only the modifiers from the state.
        const CButtonState button = X11Input::buttonOf(e.button);
        if (!button) break;
        if (event.type == ButtonPress)
            frame.dispatchMouseDown(where, button | X11Input::modifiersOf(e.state));
        else
            frame.dispatchMouseUp(where, button | X11Input::modifiersOf(e.state));
        break;
    }
    case MotionNotify:
        moved(CPoint(event.xmotion.x, event.xmotion.y), X11Input::buttonsOf(event.xmotion.state));
        break;
    case EnterNotify:
        // Also a window mapped under a pointer that stands still learns what it is over.
        if (event.xcrossing.detail != NotifyInferior)
            moved(CPoint(event.xcrossing.x, event.xcrossing.y),
                  X11Input::buttonsOf(event.xcrossing.state));
        break;
    case LeaveNotify:
        if (event.xcrossing.detail != NotifyInferior) {
            lastMoveButtons = -1; // coming back to the same place is a move again
            frame.dispatchMouseLeft();
        }
        break;
    case KeyPress:
    case KeyRelease: {
        // Keys still queued when the focus was given back are dropped.
        if (!keyboardFocus) break;
        char text[16] = {};
        KeySym keysym = NoSymbol;
        // The text is not null-terminated; `length` is the only measure of it.
        const int length = XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
        VstKeyCode key{};
        if (!X11Input::keyOf(keysym, text, length, event.xkey.state, key)) break;
        if (event.type == KeyPress)
            frame.dispatchKeyDown(key);
        else
            frame.dispatchKeyUp(key);
        break;
    }
    case MappingNotify:
        // Xlib keeps a copy of the keyboard layout for XLookupString, which would go on using the
        // old one after a layout change.
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    case DestroyNotify:
        // From now on blit, setSize and setKeyboardFocus return early, and the destructor skips
        // XDestroyWindow.
        if (event.xdestroywindow.window == window) destroyed = true;
        break;
    default:
        break;
    }
}
