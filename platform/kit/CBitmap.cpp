/*
 * Turns a PNG resource, or memory supplied by a derived class, into pixels and draws them into a
 * context. Decoding premultiplies the colours once, so drawing has just two paths: whole-row
 * copies for opaque bitmaps and per-pixel blending for the rest. The opaque flag found while
 * decoding selects between them.
 */
#include "platform/kit/CBitmap.h"

#include "platform/kit/CDrawContext.h"
#include "platform/kit/KitPixels.h"
#include "platform/kit/KitResources.h"
#include "platform/kit/PngCodec.h"

#include <algorithm>
#include <cstring>

namespace {

// An integer description is looked up by id, any other by name; a null name finds nothing.
const os::EmbeddedResource* findPng(const CResourceDescription& description) {
    if (description.type == CResourceDescription::kIntegerType)
        return kitResources().find(description.id, "PNG");
    return description.name ? kitResources().find(description.name, "PNG") : nullptr;
}

// Premultiplies in place as the kit's image loader does: c * a / 256 truncated, alpha kept,
// alpha 0 all zero. Answers whether every pixel is opaque.
bool premultiply(std::uint8_t* pixels, std::size_t count) {
    // The flag must reflect the source alpha of every pixel, since one translucent pixel rules out
    // row copies for the whole image.
    bool opaque = true;
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        const unsigned a = pixels[3];
        if (a == 0) {
            std::memset(pixels, 0, 4);
            opaque = false;
            continue;
        }
        if (a != 255) opaque = false;
        // For example, colour 200 at alpha 128 gives 200 * 128 / 256 = 100.
        for (int c = 0; c < 3; ++c) pixels[c] = static_cast<std::uint8_t>(pixels[c] * a / 256u);
    }
    return opaque;
}

// Source colours are already premultiplied. Alpha 255 replaces the pixel, alpha 0 leaves it
// untouched, and the rest blend all four bytes, alpha included.
void blendRow(std::uint8_t* dst, const std::uint8_t* src, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i, dst += 4, src += 4) {
        const unsigned a = src[3];
        if (a == 255) {
            std::memcpy(dst, src, 4);
        } else if (a != 0) {
            for (int c = 0; c < 4; ++c) dst[c] = kitpixels::over(dst[c], src[c], a);
        }
    }
}

} // namespace

CBitmap::CBitmap() = default;

CBitmap::CBitmap(CCoord surfaceWidth, CCoord surfaceHeight)
    : width(std::max<CCoord>(surfaceWidth, 0)), height(std::max<CCoord>(surfaceHeight, 0)),
      noAlpha(true) {
    // A surface with one empty side becomes 0 x 0, so width and height are either both positive or
    // both zero.
    if (width == 0 || height == 0) width = height = 0;
}

CBitmap::CBitmap(const CResourceDescription& description) {
    const os::EmbeddedResource* resource = findPng(description);
    // Both early returns leave the member defaults in place: null pixels and zero size.
    if (!resource) return;
    PngCodec::Image image;
    if (!PngCodec::decode(resource->data, resource->size, image)) return;
    opaque = premultiply(image.pixels.data(), static_cast<std::size_t>(image.width) *
                                                  static_cast<std::size_t>(image.height));
    decoded.reset(new std::uint8_t[image.pixels.size()]);
    std::memcpy(decoded.get(), image.pixels.data(), image.pixels.size());
    pixels = decoded.get();
    width = image.width;
    height = image.height;
}

CBitmap::~CBitmap() = default;

void CBitmap::setPixelHandle(std::uint8_t* memory, CCoord w, CCoord h, bool allOpaque) {
    // Frees the decoded image first, so a caller that wants its contents must copy them before
    // this call, and `memory` must not point into it.
    decoded.reset();
    opaque = allOpaque;
    if (!memory || w <= 0 || h <= 0) {
        opaque = false;
        pixels = nullptr;
        width = height = 0;
        return;
    }
    pixels = memory;
    width = w;
    height = h;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset) {
    if (!context || !pixels || !context->getPixels()) return;
    // In 64 bits, so that no offset or size can wrap while it is clipped.
    const std::int64_t ox = context->getOffset().x, oy = context->getOffset().y;
    std::int64_t left = dest.left + ox, top = dest.top + oy;
    std::int64_t right = dest.right + ox, bottom = dest.bottom + oy;
    if (right <= left || bottom <= top) return;
    // Device pixel (x, y) shows source pixel (x - shiftX, y - shiftY).
    const std::int64_t shiftX = left - static_cast<std::int64_t>(offset.x);
    const std::int64_t shiftY = top - static_cast<std::int64_t>(offset.y);
    const CRect& clip = context->getClipRect();
    // Besides the destination and the clip, the source limits the area: with shiftX 12 and width
    // 20, columns 12 to 31 are the ones that have source pixels.
    left = std::max({left, static_cast<std::int64_t>(clip.left), shiftX});
    top = std::max({top, static_cast<std::int64_t>(clip.top), shiftY});
    right = std::min({right, static_cast<std::int64_t>(clip.right), shiftX + width});
    bottom = std::min({bottom, static_cast<std::int64_t>(clip.bottom), shiftY + height});
    if (right <= left || bottom <= top) return;

    const std::int64_t count = right - left;
    const std::int64_t dstStride = context->getStride();
    const std::int64_t srcStride = getStride();
    // The pointers are formed after clipping, when both start positions are known to lie inside
    // their buffers.
    std::uint8_t* dst = context->getPixels() + top * dstStride + left * 4;
    const std::uint8_t* src = pixels + (top - shiftY) * srcStride + (left - shiftX) * 4;
    const bool copy = isOpaque();
    for (std::int64_t y = top; y < bottom; ++y, dst += dstStride, src += srcStride) {
        if (copy)
            std::memcpy(dst, src, static_cast<std::size_t>(count) * 4);
        else
            blendRow(dst, src, count);
    }
}
