#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// The innermost trap; traps nest on the UI thread.
X11ErrorTrap* innermost = nullptr;
ErrorHandler previousHandler = nullptr;

} // namespace

struct X11ErrorTrapHandler {
    static int onError(Display* display, XErrorEvent* event) {
        for (X11ErrorTrap* trap = innermost; trap; trap = trap->outer) {
            if (trap->display == display) {
                if (!trap->firstError) trap->firstError = event->error_code;
                return 0;
            }
        }
        return previousHandler ? previousHandler(display, event) : 0;
    }
};

X11ErrorTrap::X11ErrorTrap(_XDisplay* connection) : display(connection), outer(innermost) {
    if (!outer) previousHandler = XSetErrorHandler(&X11ErrorTrapHandler::onError);
    innermost = this;
}

X11ErrorTrap::~X11ErrorTrap() {
    // Errors still in flight are read by a later call, which runs inside a trap of its own.
    innermost = outer;
    if (!outer) {
        XSetErrorHandler(previousHandler);
        previousHandler = nullptr;
    }
}

bool X11ErrorTrap::sync() {
    XSync(display, False);
    return firstError == 0;
}
