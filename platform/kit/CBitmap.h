#pragma once

#include "platform/kit/CRect.h"
#include "platform/kit/CReferenceCounter.h"
#include "platform/kit/CResourceDescription.h"

#include <cstdint>
#include <memory>

class CDrawContext;

// A kit bitmap: 32-bit pixels, rows top-down, 4 * width bytes a row, bytes blue, green, red,
// alpha (0xAARRGGBB as a little-endian word). A bitmap made from a PNG resource holds the image
// premultiplied as c * a / 256 truncated (so 255 becomes 254 even at full alpha), with every
// pixel of alpha 0 all zero, and draws with premultiplied source-over. A surface made by size
// (through a derived class, which supplies the pixels) has no alpha and draws as a plain copy.
//
// Threads: created, drawn and destroyed on the UI thread.
class CBitmap : public CReferenceCounter {
public:
    // Decodes the PNG resource (by number, or by name) through the kit's resource lookup
    // (KitResources). A missing or undecodable resource leaves the bitmap without pixels:
    // isLoaded false, width and height 0 (draw then does nothing).
    explicit CBitmap(const CResourceDescription& description);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Copies the part of the bitmap that starts at source offset `offset` into `dest` (in the
    // context's coordinates: moved by its offset, clipped to its clip rectangle and target).
    // Source and destination are both clipped, so no offset or size reads or writes outside
    // either; a negative or empty size draws nothing.
    virtual void draw(CDrawContext* context, const CRect& dest,
                      const CPoint& offset = CPoint(0, 0));

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    bool isLoaded() const { return pixels != nullptr; }

    // The pixels the kit draws (the decoded image, or the derived class's memory): top-down rows
    // of getStride() bytes; null when there are none.
    const std::uint8_t* getPixels() const { return pixels; }
    std::int32_t getStride() const { return 4 * width; }

    // No alpha: drawn as a plain copy of all four bytes, whatever the alpha byte holds.
    void setNoAlpha(bool state) { noAlpha = state; }
    bool getNoAlpha() const { return noAlpha; }
    // Drawn as a plain copy: no alpha, or a decoded image whose every pixel is opaque.
    bool isOpaque() const { return pixels && (noAlpha || opaque); }

protected:
    // A bitmap without pixels, to be given them by the derived class.
    CBitmap();
    // A surface made by size: width and height set, no alpha, no pixels until the derived class
    // hands over its memory with setPixelHandle.
    CBitmap(CCoord surfaceWidth, CCoord surfaceHeight);

    // Makes `memory` (owned by the derived class, which keeps it alive while the bitmap draws)
    // the pixels the kit draws: top-down rows, stride 4 * w. Releases a decoded image the
    // bitmap held. Null memory, or a size <= 0, leaves the bitmap without pixels and 0 x 0.
    // `allOpaque` says that every alpha byte is 255 and stays so (a copy of an opaque decoded
    // image, as isOpaque() told before the hand-over): the bitmap then draws whole-row copies.
    void setPixelHandle(std::uint8_t* memory, CCoord w, CCoord h, bool allOpaque = false);

private:
    std::unique_ptr<std::uint8_t[]> decoded; // the PNG image when this bitmap owns its pixels
    std::uint8_t* pixels = nullptr;
    CCoord width = 0;
    CCoord height = 0;
    bool noAlpha = false;
    // Set at decoding when every alpha byte is 255, so drawing copies whole rows.
    bool opaque = false;
};
