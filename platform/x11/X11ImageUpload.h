#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

// Puts rectangles of a frame's back buffer (32-bit pixels, bytes blue, green, red, alpha) into
// a window: through a shared-memory image (MIT-SHM, XShmPutImage) where the server can attach
// one, else with XPutImage straight from the back buffer (a remote display refuses the attach;
// a flag can also forbid shared memory). The visual must be a TrueColor one of 32 bits a pixel
// with red, green and blue in bits 16-23, 8-15 and 0-7, which this layout is.
//
// Internal to the X11 backend (it brings Xlib's names).
//
// Threads: the UI thread only (the thread that owns the connection).
class X11ImageUpload {
public:
    X11ImageUpload(Display* display, Visual* visual, int depth, bool allowShm);
    ~X11ImageUpload();
    X11ImageUpload(const X11ImageUpload&) = delete;
    X11ImageUpload& operator=(const X11ImageUpload&) = delete;

    // Images for a back buffer of width x height; a failed shared segment leaves the plain path.
    void resize(int width, int height);
    // Copies (x, y, w, h) of `pixels` (`stride` bytes a row, the size given to resize) to the
    // same place in `drawable`. With shared memory it waits until the server has read the
    // segment, so the next put may overwrite it.
    void put(Drawable drawable, GC gc, const std::uint8_t* pixels, int stride, int x, int y, int w,
             int h);
    bool usesShm() const { return shmImage != nullptr; }

private:
    bool createShm(int width, int height);
    void destroyShm();

    Display* display;
    Visual* visual;
    int depth;
    bool shmAllowed;
    int width = 0;
    int height = 0;
    XImage* shmImage = nullptr;
    XShmSegmentInfo shmInfo{};
};
