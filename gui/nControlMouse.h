#pragma once

#include "platform/kit/CPoint.h"

// Mixin for controls that hide the mouse pointer while they are dragged and, if asked, put it
// back where the drag began. The value fields and knobs hide with the position saved; the graph
// hides without, so the pointer reappears where it is. The editor switches it from the "Hide
// Mouse" preference; it is on after construction.
//
// Hides and shows stay balanced: only a change of state reaches the pointer service, and a
// mixin destroyed while it holds the pointer hidden shows it again.
//
// Threads: the UI thread only.
class nControlMouse {
public:
    nControlMouse() = default;
    // A copy starts shown: only the control that hid the pointer may show it again.
    nControlMouse(const nControlMouse& other);
    nControlMouse& operator=(const nControlMouse&) = delete;
    virtual ~nControlMouse();

    virtual void setHideMouse(bool enable);
    // Hides (show false) or shows the pointer; with restorePosition a hide first saves the
    // pointer's position and a show first moves it back there. Does nothing while disabled or
    // when the pointer is already in the state asked for.
    virtual void showMouse(bool show, bool restorePosition);
    virtual void saveMousePosition();
    virtual void restoreMousePosition();
    virtual void showCursor(bool show);

    bool isHideMouse() const { return enabled; }
    bool isMouseHidden() const { return hidden; }

protected:
    bool enabled = true;
    bool hidden = false;
    CPoint savedPosition;
    // Whether savedPosition holds a position read from the service; a failed read leaves the
    // pointer where it is on restore instead of sending it to a stale place.
    bool positionSaved = false;
};
