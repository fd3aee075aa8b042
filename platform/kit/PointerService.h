#pragma once

#include "platform/kit/CPoint.h"

// The mouse pointer as the kit and its controls see it: its screen position and whether it is
// shown. Window backends install the real service (X11, Win32); headless frames and tests keep
// the default, which remembers a position and counts nothing, or install a recording fake.
//
// Threads: the UI thread only.
class PointerService {
public:
    virtual ~PointerService() = default;
    // The pointer's position in screen coordinates; false when it cannot be read.
    virtual bool getPosition(CPoint& where) = 0;
    virtual void setPosition(const CPoint& where) = 0;
    // One hide or one show, as a system's pointer display counter takes them.
    virtual void showPointer(bool show) = 0;
};

// The service in use (never null) and the way to install another one; null puts the default back.
PointerService& pointerService();
void setPointerService(PointerService* service);
