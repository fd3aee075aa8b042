#pragma once

// Catches the X protocol errors of one connection for the scope of one object, so that a
// request on a window the host has already destroyed (or a refused shared-memory attach on a
// remote display) gives a result to test instead of Xlib's default handler, which ends the
// process. Errors of other connections go on to the handler that was installed before. Every
// call of the backend that may read its connection runs inside a trap, so an error reported
// late still lands in one of ours.
//
// Xlib's error handler is process-wide: the trap installs its own for its scope and puts the
// previous one back when the outermost trap ends.
//
// Threads: the UI thread only (the thread that owns the connection).
struct _XDisplay;

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(_XDisplay* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to have handled every request sent so far, then answers whether
    // none of them failed since the trap began (or since the last clear).
    bool sync();
    // The first error code caught (0 for none), without waiting.
    int error() const { return firstError; }
    void clear() { firstError = 0; }

private:
    friend struct X11ErrorTrapHandler;

    _XDisplay* display;
    X11ErrorTrap* outer;
    int firstError = 0;
};
