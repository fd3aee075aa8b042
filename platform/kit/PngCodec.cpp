/*
 * Converts between PNG bytes and 32-bit pixels with libpng's png_image calls, which report failure
 * by return value. Decoding reads the header first and checks the dimensions before it allocates
 * the pixels; encoding packs the rows tightly, then writes them to memory. The file functions only
 * add the file access: readFile loads the bytes for decode, and writeFile stores what encode made.
 */
#include "platform/kit/PngCodec.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace {

// The largest image accepted: 16384 x 16384 keeps every size and offset within 32 bits.
constexpr png_uint_32 kMaxSide = 16384;

// Second half of decode, for an image whose header has been read. It fills out only after the
// whole read succeeded, so on failure out stays as decode emptied it.
bool finishRead(png_image& image, PngCodec::Image& out) {
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        // Without a finished read, libpng still holds its read state, which is released here.
        png_image_free(&image);
        return false;
    }
    // Makes libpng convert whatever the PNG stores. It has to be set before PNG_IMAGE_SIZE, which
    // counts by the format: 4 bytes a pixel here, so 400 for 10 x 10.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<std::int32_t>(image.width);
    out.height = static_cast<std::int32_t>(image.height);
    out.pixels = std::move(pixels);
    return true;
}

bool validSource(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                 std::int32_t stride) {
    // The side limit is tested before 4 * width is computed, which keeps the product at 65536 or
    // less. A negative stride, as for bottom-up rows, is refused.
    return pixels && width > 0 && height > 0 && static_cast<png_uint_32>(width) <= kMaxSide &&
           static_cast<png_uint_32>(height) <= kMaxSide && stride >= 4 * width;
}

// The rows in the layout the writer takes: BGRA as they are, or BGR without the alpha bytes.
std::vector<std::uint8_t> packRows(const std::uint8_t* pixels, std::int32_t width,
                                   std::int32_t height, std::int32_t stride, bool withAlpha) {
    const std::size_t channels = withAlpha ? 4 : 3;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * channels);
    std::uint8_t* dst = rows.data();
    for (std::int32_t y = 0; y < height; ++y) {
        // The source steps by stride, the destination by the packed row: of a 16-byte row 3 pixels
        // wide, 12 bytes are kept with alpha and 9 without.
        const std::uint8_t* src = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        if (withAlpha) {
            std::memcpy(dst, src, static_cast<std::size_t>(width) * 4);
            dst += static_cast<std::size_t>(width) * 4;
            continue;
        }
        for (std::int32_t x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return rows;
}

void describe(png_image& image, std::int32_t width, std::int32_t height, bool withAlpha) {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
}

} // namespace

bool PngCodec::decode(const std::uint8_t* data, std::size_t size, Image& out) {
    out = Image{};
    if (!data || size == 0) return false;
    png_image image;
    // libpng expects the structure zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    return finishRead(image, out);
}

bool PngCodec::readFile(const char* path, Image& out) {
    out = Image{};
    if (!path) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return decode(bytes.data(), bytes.size(), out);
}

bool PngCodec::encode(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                      std::int32_t stride, bool withAlpha, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!validSource(pixels, width, height, stride)) return false;
    const std::vector<std::uint8_t> rows = packRows(pixels, width, height, stride, withAlpha);
    png_image image;
    describe(image, width, height, withAlpha);
    png_alloc_size_t bytes = 0;
    // With a null buffer this call only computes the size needed; the second call writes.
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rows.data(), 0, nullptr))
        return false;
    out.resize(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, rows.data(), 0, nullptr)) {
        out.clear();
        return false;
    }
    // The second call sets bytes to the length it wrote.
    out.resize(bytes);
    return true;
}

bool PngCodec::writeFile(const char* path, const std::uint8_t* pixels, std::int32_t width,
                         std::int32_t height, std::int32_t stride, bool withAlpha) {
    std::vector<std::uint8_t> bytes;
    // Encoding comes before the open, so pixels that cannot be encoded leave an existing file
    // untouched.
    if (!path || !encode(pixels, width, height, stride, withAlpha, bytes)) return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that it runs after a short write too; its result
    // counts because buffered bytes may fail only when flushed.
    return std::fclose(file) == 0 && written;
}
