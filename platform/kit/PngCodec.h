#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// PNG files and memory through libpng's simplified API, for the kit's bitmaps, the headless
// frame's snapshots and the tests' golden images. Pixels are 32-bit, bytes blue, green, red,
// alpha, rows top-down, as stored (not premultiplied).
//
// Threads: any thread (no shared state).
class PngCodec {
public:
    struct Image {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint8_t> pixels; // width * height * 4 bytes
    };

    // Decodes PNG bytes; false (image emptied) for anything that is not a whole PNG image.
    static bool decode(const std::uint8_t* data, std::size_t size, Image& image);
    static bool readFile(const char* path, Image& image);

    // Encodes width x height pixels (`stride` bytes a row); withAlpha false writes RGB and
    // ignores the alpha bytes. False for a size <= 0, a null source or a failed write.
    static bool encode(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                       std::int32_t stride, bool withAlpha, std::vector<std::uint8_t>& out);
    static bool writeFile(const char* path, const std::uint8_t* pixels, std::int32_t width,
                          std::int32_t height, std::int32_t stride, bool withAlpha);
};
