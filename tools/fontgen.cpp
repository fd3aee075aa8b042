// Rasterises Liberation Sans (metric-compatible with the editor's face) with FreeType into the two
// font images the module embeds:
//   kitfont.png  the kit's 11-px text face: an 8-bit grey atlas of printable ASCII with its
//                metrics packed into the top row (layout in platform/kit/KitFontAtlas.h);
//   101.png      the toolkit's glyph strip: 68 cells of 7 x 9 pixels, light ink on black, each
//                glyph's ink starting at its cell's left column (BitmapFont trims from the right).
//
//   fontgen FONT.ttf OUTDIR          writes both files into OUTDIR
//   fontgen --check FONT.ttf DIR     exits 1 unless DIR holds exactly what a fresh run writes
//
// Every step is integer or FreeType arithmetic and the PNG writer stores no time, text or gamma,
// so the same FreeType, libpng and zlib give the same bytes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_DRIVER_H

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A coverage box as FreeType renders it: rows top-down, `top` rows above the baseline.
struct Glyph {
    int left = 0, top = 0, width = 0, height = 0, advance = 0;
    Bytes coverage;
    int at(int x, int y) const { return coverage[static_cast<std::size_t>(y * width + x)]; }
};

// The kit face: 11 px (the layouts' small font).
constexpr int kKitSizePx = 11;
constexpr int kKitFirstChar = 32, kKitCharCount = 95;
constexpr int kKitMinCell = 8; // the header cell holds eight bytes

// The glyph strip: character set and cell geometry of the toolkit's small bitmap font.
constexpr char kStripChars[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.%-,+#";
constexpr int kStripCell = 7, kStripRows = 9;
constexpr int kStripGlyphs = sizeof(kStripChars) - 1; // 68: a 476-px strip
// Cap height 7 rows (rows 0..6), the baseline under row 6, descenders in rows 7 and 8.
constexpr int kStripBaselineRow = 7;
// 9.75 px in 26.6 units: the face's cap height (1409 of 2048 units, 6.7 px) hints to 7 rows
// and its descender (434 units, 2.1 px) to 2.
constexpr int kStripSize26 = 624;
// Value fields 30 px wide show "-36.00": four digits of at most 5 px plus "-" and ".".
constexpr int kStripDigitMaxWidth = 5;
constexpr int kValueFieldWidth = 30;

struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// The bytecode interpreter is fixed (v40: vertical hints only) rather than left to the
// library's build or environment, so every machine hints the strip the same way.
bool openFace(Face& f, const char* path) {
    if (FT_Init_FreeType(&f.library)) return false;
    FT_UInt interpreter = TT_INTERPRETER_VERSION_40;
    if (FT_Property_Set(f.library, "truetype", "interpreter-version", &interpreter)) return false;
    return FT_New_Face(f.library, path, 0, &f.face) == 0;
}

Glyph fromSlot(FT_GlyphSlot slot) {
    Glyph g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.height = static_cast<int>(slot->bitmap.rows);
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<std::size_t>(g.width * g.height));
    for (int y = 0; y < g.height; ++y)
        std::memcpy(&g.coverage[static_cast<std::size_t>(y * g.width)],
                    slot->bitmap.buffer + y * slot->bitmap.pitch,
                    static_cast<std::size_t>(g.width));
    return g;
}

// The autohinter snaps stems to whole pixels in both directions, which keeps 11-px text sharp;
// the advance is the face's own width rounded, so text measures as the metric-compatible face.
bool renderKitGlyph(FT_Face face, int code, Glyph& out) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(code),
                     FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP))
        return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) return false;
    out = fromSlot(face->glyph);
    out.advance = static_cast<int>((face->glyph->linearHoriAdvance + 0x8000) >> 16);
    return true;
}

// Renders a strip glyph with its outline moved to the cell's left edge and stretched or narrowed
// horizontally to a whole number of pixels (at most `limit`): both outer stems then end on pixel
// boundaries and stay crisp. The vertical hints are kept; nothing was hinted horizontally.
bool renderStripGlyph(FT_Face face, char c, int limit, Glyph& out) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP))
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    FT_Outline_Translate(&slot->outline, -box.xMin, 0);
    const FT_Pos width26 = box.xMax - box.xMin;
    if (width26 > 0) {
        const FT_Pos target26 = 64 * std::clamp<FT_Pos>((width26 + 32) / 64, 1, limit);
        // Truncated, so the stretched outline never reaches past the target column.
        const FT_Matrix stretch = {static_cast<FT_Fixed>(target26 * 65536 / width26), 0, 0,
                                   0x10000};
        FT_Outline_Transform(&slot->outline, &stretch);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return false;
    out = fromSlot(slot);
    return true;
}

// Columns from the cell's left edge to the last one with ink, as BitmapFont measures them.
int inkWidth(const Glyph& g) {
    for (int x = g.width - 1; x >= 0; --x)
        for (int y = 0; y < g.height; ++y)
            if (g.at(x, y) != 0) return g.left + x + 1;
    return 1;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The strip as 8-bit RGB rows; the coverage is grey, so all three bytes are equal.
bool buildStrip(FT_Face face, Bytes& rgb, std::vector<int>& widths) {
    const int stripWidth = kStripGlyphs * kStripCell;
    rgb.assign(static_cast<std::size_t>(stripWidth * kStripRows * 3), 0);
    widths.clear();
    for (int i = 0; i < kStripGlyphs; ++i) {
        const char c = kStripChars[i];
        const int limit = isDigit(c) ? kStripDigitMaxWidth : kStripCell;
        Glyph g;
        if (!renderStripGlyph(face, c, limit, g) || inkWidth(g) > limit) {
            std::fprintf(stderr, "fontgen: glyph '%c' does not fit its cell\n", c);
            return false;
        }
        for (int y = 0; y < g.height; ++y) {
            const int row = kStripBaselineRow - g.top + y;
            for (int x = 0; x < g.width; ++x) {
                const int column = g.left + x;
                if (row < 0 || row >= kStripRows || column < 0 || column >= kStripCell) {
                    if (g.at(x, y) == 0) continue;
                    std::fprintf(stderr, "fontgen: glyph '%c' has ink outside its cell\n", c);
                    return false;
                }
                const std::size_t at =
                    static_cast<std::size_t>((row * stripWidth + i * kStripCell + column) * 3);
                rgb[at] = rgb[at + 1] = rgb[at + 2] = static_cast<std::uint8_t>(g.at(x, y));
            }
        }
        widths.push_back(inkWidth(g));
    }
    return true;
}

int stripTextWidth(const std::vector<int>& widths, const char* text) {
    int width = 0;
    for (const char* p = text; *p; ++p) {
        const char* at = std::strchr(kStripChars, *p);
        if (at) width += widths[static_cast<std::size_t>(at - kStripChars)] + 1;
    }
    return width;
}

void put(Bytes& grey, int stride, int x, int y, int value) {
    grey[static_cast<std::size_t>(y * stride + x)] = static_cast<std::uint8_t>(value);
}

// The kit atlas: a header cell, then one cell per character; row 0 holds the metrics, the
// coverage box sits at the top left of the rows below.
bool buildKitAtlas(FT_Face face, Bytes& grey, int& width, int& height) {
    if (FT_Set_Pixel_Sizes(face, 0, kKitSizePx)) return false;
    std::vector<Glyph> glyphs(kKitCharCount);
    int cell = kKitMinCell, rows = 1;
    for (int i = 0; i < kKitCharCount; ++i) {
        if (!renderKitGlyph(face, kKitFirstChar + i, glyphs[static_cast<std::size_t>(i)]))
            return false;
        const Glyph& g = glyphs[static_cast<std::size_t>(i)];
        if (g.advance > 255 || g.left < -128 || g.left > 127 || g.top < -128 || g.top > 127)
            return false;
        cell = std::max(cell, g.width);
        rows = std::max(rows, g.height);
    }
    width = cell * (kKitCharCount + 1);
    height = rows + 1;
    grey.assign(static_cast<std::size_t>(width * height), 0);
    const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    const int header[kKitMinCell] = {'K',           'F',          1, kKitSizePx, ascent, descent,
                                     kKitFirstChar, kKitCharCount};
    for (int k = 0; k < kKitMinCell; ++k) put(grey, width, k, 0, header[k]);
    for (int i = 0; i < kKitCharCount; ++i) {
        const Glyph& g = glyphs[static_cast<std::size_t>(i)];
        const int x0 = (i + 1) * cell;
        const int metrics[5] = {g.advance, g.left + 128, g.top + 128, g.width, g.height};
        for (int k = 0; k < 5; ++k) put(grey, width, x0 + k, 0, metrics[k]);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) put(grey, width, x0 + x, 1 + y, g.at(x, y));
    }
    return true;
}

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void flushNothing(png_structp) {}

// A PNG with a fixed compression level and filter, and no chunks beyond IHDR, IDAT and IEND.
bool encodePng(const Bytes& pixels, int width, int height, int channels, Bytes& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width * channels);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool readFile(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

struct Output {
    const char* name;
    Bytes png;
};

bool generate(const char* fontPath, std::vector<Output>& outputs) {
    Face f;
    if (!openFace(f, fontPath)) {
        std::fprintf(stderr, "fontgen: cannot open %s\n", fontPath);
        return false;
    }
    Bytes atlas;
    int atlasWidth = 0, atlasHeight = 0;
    if (!buildKitAtlas(f.face, atlas, atlasWidth, atlasHeight)) {
        std::fprintf(stderr, "fontgen: cannot rasterise the kit face\n");
        return false;
    }
    Bytes stripRgb;
    std::vector<int> widths;
    if (FT_Set_Char_Size(f.face, 0, kStripSize26, 72, 72) || !buildStrip(f.face, stripRgb, widths))
        return false;
    const int fieldWidth = stripTextWidth(widths, "-36.00");
    if (fieldWidth > kValueFieldWidth) {
        std::fprintf(stderr, "fontgen: \"-36.00\" is %d px wide in the strip, over %d\n",
                     fieldWidth, kValueFieldWidth);
        return false;
    }
    outputs = {{"kitfont.png", {}}, {"101.png", {}}};
    return encodePng(atlas, atlasWidth, atlasHeight, 1, outputs[0].png) &&
           encodePng(stripRgb, kStripGlyphs * kStripCell, kStripRows, 3, outputs[1].png);
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (!check && argc != 3) {
        std::fprintf(stderr, "usage: fontgen FONT.ttf OUTDIR | fontgen --check FONT.ttf DIR\n");
        return 2;
    }
    const char* fontPath = argv[check ? 2 : 1];
    const std::string dir = argv[check ? 3 : 2];
    std::vector<Output> outputs;
    if (!generate(fontPath, outputs)) return 1;
    int status = 0;
    for (const Output& o : outputs) {
        const std::string path = dir + "/" + o.name;
        if (check) {
            Bytes committed;
            if (!readFile(path, committed) || committed != o.png) {
                std::fprintf(stderr, "fontgen: %s differs from a fresh run\n", path.c_str());
                status = 1;
            }
        } else if (!writeFile(path, o.png)) {
            std::fprintf(stderr, "fontgen: cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
