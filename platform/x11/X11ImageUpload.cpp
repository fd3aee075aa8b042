/*
 * Sends back-buffer rectangles to a window by one of two routes. resize tries to build a
 * shared-memory image for the current size, and put takes that route whenever `shmImage` is set,
 * otherwise describing the caller's pixels to XPutImage. `shmInfo` belongs to the one live
 * segment, so the old segment is released before a new one is made.
 */
#include "platform/x11/X11ImageUpload.h"

#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xutil.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

// The query only tells that the server knows the extension. Whether it can reach this machine's
// memory shows at the attach in createShm.
X11ImageUpload::X11ImageUpload(Display* connection, Visual* imageVisual, int imageDepth,
                               bool allowShm)
    : display(connection), visual(imageVisual), depth(imageDepth),
      shmAllowed(allowShm && XShmQueryExtension(connection)) {}

X11ImageUpload::~X11ImageUpload() {
    destroyShm();
}

void X11ImageUpload::resize(int w, int h) {
    if (w == width && h == height) return;
    destroyShm();
    width = w;
    height = h;
    // Once refused, the server will not attach a later segment either.
    if (shmAllowed && w > 0 && h > 0 && !createShm(w, h)) shmAllowed = false;
}

// Either ends with `shmImage` set and the segment attached on both sides, or undoes its own steps
// and leaves `shmImage` null.
bool X11ImageUpload::createShm(int w, int h) {
    XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                    &shmInfo, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!image) return false;
    // Xlib chooses the row length, so the size comes from the image: 300 x 200 pixels with rows of
    // 1200 bytes need 240000 bytes.
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
    // The order of the tests matters: with another pixel size no segment is created, so this
    // branch has none to remove.
    if (image->bits_per_pixel != 32 ||
        (shmInfo.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600)) < 0) {
        XDestroyImage(image);
        return false;
    }
    shmInfo.shmaddr = image->data = static_cast<char*>(shmat(shmInfo.shmid, nullptr, 0));
    // shmat reports failure as -1, not as null.
    if (shmInfo.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(shmInfo.shmid, IPC_RMID, nullptr);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    shmInfo.readOnly = False;
    X11ErrorTrap trap(display);
    // XShmAttach only queues the request, so a refusal is known after the sync. The wait also lets
    // the server attach before the segment is marked for removal below.
    const bool attached = XShmAttach(display, &shmInfo) && trap.sync();
    // Marked for removal now, the segment goes when both sides have detached, also after a crash.
    shmctl(shmInfo.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(shmInfo.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    shmImage = image;
    return true;
}

void X11ImageUpload::destroyShm() {
    if (!shmImage) return;
    {
        X11ErrorTrap trap(display);
        XShmDetach(display, &shmInfo);
        trap.sync();
    }
    // The pixels belong to the segment, not to the image, so the image gives up its pointer before
    // it is destroyed.
    shmImage->data = nullptr;
    XDestroyImage(shmImage);
    shmImage = nullptr;
    shmdt(shmInfo.shmaddr);
    shmInfo = XShmSegmentInfo{};
}

void X11ImageUpload::put(Drawable drawable, GC gc, const std::uint8_t* pixels, int stride, int x,
                         int y, int w, int h) {
    if (!pixels || w <= 0 || h <= 0) return;
    X11ErrorTrap trap(display);
    if (shmImage) {
        // Both sides use 4 bytes a pixel but step by their own row length. With 1200-byte rows, x
        // = 10 and y = 2 start at 2 * 1200 + 40 = 2440.
        const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
        for (int row = y; row < y + h; ++row)
            std::memcpy(shmImage->data +
                            static_cast<std::ptrdiff_t>(row) * shmImage->bytes_per_line +
                            static_cast<std::ptrdiff_t>(x) * 4,
                        pixels + static_cast<std::ptrdiff_t>(row) * stride +
                            static_cast<std::ptrdiff_t>(x) * 4,
                        rowBytes);
        // The final False asks for no completion event; the sync after it does the waiting.
        XShmPutImage(display, drawable, gc, shmImage, x, y, x, y, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), False);
        trap.sync();
        return;
    }
    // A plain image over the back buffer itself: Xlib copies the rows into its requests and
    // swaps the bytes for a server of the other byte order.
    XImage image{};
    // Describes the whole buffer and not just the rectangle, so the same x and y serve as source
    // and destination.
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = const_cast<char*>(reinterpret_cast<const char*>(pixels));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = stride;
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    // Fills in the image's function table and fails on inconsistent fields, in which case nothing
    // is drawn.
    if (!XInitImage(&image)) return;
    XPutImage(display, drawable, gc, &image, x, y, x, y, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
    // A flush is enough: the rows are already copied, so the caller may change its pixels at once.
    XFlush(display);
}
