/*
 * Moves, locates and hides the pointer over the connections of the open windows. The connection
 * attached last serves the requests; the first attach installs the service and the last detach
 * removes it. The server ties a hidden cursor to the client that asked, so a hide has to follow
 * whenever another connection starts to serve.
 */
#include "platform/x11/X11PointerService.h"

#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>

X11PointerService& X11PointerService::instance() {
    static X11PointerService service;
    return service;
}

_XDisplay* X11PointerService::currentDisplay() const {
    return connections.empty() ? nullptr : connections.back().display;
}

// Show and hide must pair up on the same connection, since one client cannot lift another's hide.
void X11PointerService::setHidden(const Connection& connection, bool hidden) {
    X11ErrorTrap trap(connection.display);
    if (hidden)
        XFixesHideCursor(connection.display, connection.root);
    else
        XFixesShowCursor(connection.display, connection.root);
    XFlush(connection.display);
}

void X11PointerService::attach(_XDisplay* display, unsigned long root) {
    if (!display) return;
    if (connections.empty()) setPointerService(this);
    if (isHidden()) {
        // The hide moves to the new connection, which serves from now on.
        setHidden(connections.back(), false);
        setHidden(Connection{display, root}, true);
    }
    // Added after the hide has moved, because back() still had to name the previous connection
    // until then.
    connections.push_back(Connection{display, root});
}

void X11PointerService::detach(_XDisplay* display) {
    const auto found =
        std::find_if(connections.begin(), connections.end(),
                     [display](const Connection& c) { return c.display == display; });
    if (found == connections.end()) return;
    const bool serving = found + 1 == connections.end();
    // With A, B and C attached and the pointer hidden, detaching C shows it there and hides it on
    // B, while detaching A only erases the entry. This comes before the erase, which would
    // invalidate `found`.
    if (serving && isHidden()) {
        setHidden(*found, false);
        if (connections.size() > 1) setHidden(*(found - 1), true);
    }
    connections.erase(found);
    if (connections.empty()) {
        // No pointer left to show: the next window starts from a shown pointer.
        counter = 0;
        // Another service installed in the meantime stays in place.
        if (&pointerService() == this) setPointerService(nullptr);
    }
}

bool X11PointerService::getPosition(CPoint& where) {
    if (connections.empty()) return false;
    const Connection& c = connections.back();
    X11ErrorTrap trap(c.display);
    Window rootReturn = 0, childReturn = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    // The query waits for its reply, so an error is already caught when it returns. On failure
    // `where` is left alone.
    if (!XQueryPointer(c.display, c.root, &rootReturn, &childReturn, &rootX, &rootY, &windowX,
                       &windowY, &mask) ||
        trap.error())
        return false; // the pointer is on another screen, or the root is gone
    where = CPoint(rootX, rootY);
    return true;
}

void X11PointerService::setPosition(const CPoint& where) {
    if (connections.empty()) return;
    const Connection& c = connections.back();
    X11ErrorTrap trap(c.display);
    // With no source window the move is unconditional, and the root as destination makes the
    // coordinates absolute.
    XWarpPointer(c.display, None, c.root, 0, 0, 0, 0, where.x, where.y);
    XFlush(c.display);
}

void X11PointerService::showPointer(bool show) {
    const bool wasHidden = isHidden();
    counter += show ? 1 : -1;
    // Calls are counted, and a request goes out only when the count changes the answer of
    // isHidden(), which keeps hides and shows paired on the server.
    if (connections.empty() || wasHidden == isHidden()) return;
    setHidden(connections.back(), isHidden());
}
