#include "gui/nControlMouse.h"

#include "platform/kit/PointerService.h"

nControlMouse::nControlMouse(const nControlMouse& other)
    : enabled(other.enabled), savedPosition(other.savedPosition),
      positionSaved(other.positionSaved) {}

nControlMouse::~nControlMouse() {
    // A control deleted mid-drag (its frame closed, its editor torn down) must not leave the
    // system's pointer hidden. Derived overrides are gone by now: call the service directly.
    if (hidden) pointerService().showPointer(true);
}

void nControlMouse::setHideMouse(bool enable) {
    enabled = enable;
}

void nControlMouse::showMouse(bool show, bool restorePosition) {
    if (!enabled) return;
    if (show != hidden) return; // already shown, or already hidden
    if (restorePosition) {
        if (show)
            restoreMousePosition();
        else
            saveMousePosition();
    }
    showCursor(show);
    hidden = !show;
}

void nControlMouse::saveMousePosition() {
    CPoint where;
    positionSaved = pointerService().getPosition(where);
    if (positionSaved) savedPosition = where;
}

void nControlMouse::restoreMousePosition() {
    if (positionSaved) pointerService().setPosition(savedPosition);
}

void nControlMouse::showCursor(bool show) {
    pointerService().showPointer(show);
}
