#pragma once

#include "platform/kit/PointerService.h"

#include <vector>

struct _XDisplay;

// The pointer service while X11 frame windows are open: the position from XQueryPointer and
// XWarpPointer on the root window, visibility through XFixes. One service for the process, kept
// as a display counter (a hide counts down, a show up, the pointer shows while the counter is
// at 0 or above); the server hears one XFixes hide when the counter drops below 0 and one show
// when it comes back, so the server's own count stays balanced whatever the callers do.
//
// Each open window lends its connection: the newest one in use serves the calls. The first
// window installs the service, the last one to close puts the default back (unless another
// service was installed meanwhile). A window that closes while the pointer is hidden hands the
// hide to the next connection, or shows the pointer again when none is left.
//
// Threads: the UI thread only.
class X11PointerService final : public PointerService {
public:
    static X11PointerService& instance();

    // A window's connection and the root window of its screen.
    void attach(_XDisplay* display, unsigned long root);
    // Before the connection closes.
    void detach(_XDisplay* display);

    bool getPosition(CPoint& where) override;
    void setPosition(const CPoint& where) override;
    void showPointer(bool show) override;

    // 0 while shown after balanced calls; below 0 while hidden.
    int displayCounter() const { return counter; }
    bool isHidden() const { return counter < 0; }
    // The connection that serves the calls now (null without open windows).
    _XDisplay* currentDisplay() const;

private:
    struct Connection {
        _XDisplay* display;
        unsigned long root;
    };
    X11PointerService() = default;
    static void setHidden(const Connection& connection, bool hidden);

    std::vector<Connection> connections; // newest last
    int counter = 0;
};
