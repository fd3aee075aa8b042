/*
 * Decodes the atlas image into a glyph table and one shared coverage buffer. The constructor runs
 * read, which checks the header and all glyph boxes before it fills anything, and falls back to an
 * empty face on failure. Afterwards lookups and width sums only read the table.
 */
#include "platform/kit/KitFontAtlas.h"

#include "platform/kit/PngCodec.h"

namespace {

constexpr int kFormatVersion = 1;
constexpr int kHeaderBytes = 8;
constexpr int kMetricBytes = 5;
// Far above what an 11-px face needs; a damaged file cannot make the face costly.
constexpr int kMaxWidth = 96 * 255;
constexpr int kMaxHeight = 256;

struct GreyImage {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    // Does no bounds check, so callers must keep x and y inside the image.
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The atlas is stored grey; the kit's decoder gives it as BGRA with the grey in all three colour
// bytes, unchanged (no premultiplying, no gamma), and the blue byte is read back.
bool decodeGrey(const unsigned char* png, std::size_t size, GreyImage& out) {
    PngCodec::Image image;
    if (!PngCodec::decode(png, size, image)) return false;
    // Two rows are the least that hold the numbers and some coverage. The upper limits cap the
    // grey copy at 24480 x 256 bytes.
    if (image.width > kMaxWidth || image.height < 2 || image.height > kMaxHeight) return false;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = image.pixels[4 * i];
    return true;
}

} // namespace

KitFontAtlas::KitFontAtlas(const unsigned char* png, std::size_t size) {
    loaded = read(png, size);
    // The empty state is set in one place, so read can return false at any check without tidying
    // up.
    if (!loaded) {
        glyphs.fill(KitGlyph{});
        coverage.clear();
        ascentPx = descentPx = 0;
        sizePx = kNominalSizePx;
    }
}

bool KitFontAtlas::read(const unsigned char* png, std::size_t size) {
    GreyImage image;
    if (!decodeGrey(png, size, image)) return false;
    const int header[kHeaderBytes] = {image.at(0, 0), image.at(1, 0), image.at(2, 0),
                                      image.at(3, 0), image.at(4, 0), image.at(5, 0),
                                      image.at(6, 0), image.at(7, 0)};
    if (image.width < kHeaderBytes || header[0] != 'K' || header[1] != 'F' ||
        header[2] != kFormatVersion)
        return false;
    const int first = header[6], count = header[7];
    // Character codes must fit the 256-entry table, and cells must divide the width evenly: first
    // 32 with count 95 needs a width divisible by 96, so 1152 px gives cells of 12.
    if (first + count > 256 || image.width % (count + 1) != 0) return false;
    const int cell = image.width / (count + 1);
    if (cell < kHeaderBytes) return false;
    const int rows = image.height - 1;

    // Boxes first, so that the coverage store is sized once and the pointers stay valid.
    std::size_t total = 0;
    for (int k = 1; k <= count; ++k) {
        const int width = image.at(k * cell + 3, 0), height = image.at(k * cell + 4, 0);
        // Keeps the copy loops below inside their own cell and the image.
        if (width > cell || height > rows) return false;
        total += static_cast<std::size_t>(width * height);
    }
    coverage.assign(total, 0);
    std::size_t next = 0;
    for (int k = 1; k <= count; ++k) {
        const int x0 = k * cell;
        int m[kMetricBytes];
        for (int i = 0; i < kMetricBytes; ++i) m[i] = image.at(x0 + i, 0);
        KitGlyph& g = glyphs[static_cast<std::size_t>(first + k - 1)];
        g.advance = m[0];
        // The byte is stored with 128 added so that it can express negative offsets: 126 means 2
        // px left of the pen.
        g.left = m[1] - 128;
        g.top = m[2] - 128;
        g.width = m[3];
        g.height = m[4];
        // `next` is where this box begins: after a first box of 7 x 8 the second starts at 56. An
        // empty box, such as a blank with only an advance, gets null.
        g.coverage = g.width * g.height > 0 ? coverage.data() + next : nullptr;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                coverage[next++] = static_cast<std::uint8_t>(image.at(x0 + x, 1 + y));
    }
    sizePx = header[3];
    ascentPx = header[4];
    descentPx = header[5];
    return true;
}

int KitFontAtlas::stringWidth(const char* text) const {
    int width = 0;
    if (!text) return 0;
    // The cast matters where char is signed: bytes above 127 would otherwise index before the
    // table.
    for (const char* c = text; *c; ++c) width += glyphs[static_cast<unsigned char>(*c)].advance;
    return width;
}
