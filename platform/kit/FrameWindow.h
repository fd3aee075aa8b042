#pragma once

#include "platform/kit/CRect.h"

// The window a frame shows in: what the frame asks of the window system. The X11 and Win32
// backends implement it and drive the frame through its event entry points (CFrame's
// dispatch calls); a frame without one is headless and still paints its back buffer.
//
// Threads: the UI thread only.
class FrameWindow {
public:
    virtual ~FrameWindow() = default;
    // The back buffer's pixels inside `rect` (frame coordinates) changed: copy them to the
    // screen.
    virtual void blit(const CRect& rect) = 0;
    // The frame changed its size (the back buffer already has the new size).
    virtual void setSize(CCoord width, CCoord height) = 0;
    // A press was taken: send moves and the release even outside the window, until
    // releaseCapture.
    virtual void setCapture(bool on) = 0;
};
