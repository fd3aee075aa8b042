// Draws the editor's bitmaps into resources/ with the toolkit's own drawing code: page
// backgrounds, lit band sheets, slider handles, band buttons, top-bar buttons and menus, preset
// buttons, the knob strip, the page indicator, the preferences page and the product picture.
//
//   artgen RESDIR OUTDIR             writes every image into OUTDIR (reads the fonts from RESDIR)
//   artgen --check RESDIR DIR        exits 1 unless DIR holds exactly what a fresh run writes
//   artgen --preview RESDIR OUTDIR   also composes each full page with its bitmaps in place
//
// Everything is integer or single-threaded double arithmetic with fixed seeds, and the PNG writer
// stores no time, text or gamma, so a run gives the same bytes every time.
#include "gui/BitmapFont.h"
#include "platform/kit/KitFontAtlas.h"
#include "platform/kit/PngCodec.h"
#include "tools/art/ArtControls.h"
#include "tools/art/ArtPages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace art;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------------------------
// Output

struct Output {
    // Serves both as the file name without ".png" and as the key that find() looks up, so it has
    // to be unique.
    std::string name;
    Image image;
    bool withAlpha;
};

// Repacks the image into rows of exactly w * 4 bytes, which is the stride handed to the encoder.
// Colour bytes are copied in their stored order; alpha comes from the separate float plane,
// clamped and rounded to the nearest byte, so 0.5 gives 127.5 + 0.5 = 128. Without alpha the
// fourth byte is 255.
Bytes encode(const Image& im, bool withAlpha) {
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(im.w * im.h * 4));
    for (int j = 0; j < im.h; ++j)
        for (int i = 0; i < im.w; ++i) {
            std::uint8_t* d = &buf[static_cast<std::size_t>((j * im.w + i) * 4)];
            std::memcpy(d, im.px(i, j), 3);
            d[3] =
                withAlpha
                    ? static_cast<std::uint8_t>(
                          std::clamp(im.alpha[static_cast<std::size_t>(j * im.w + i)], 0.0f, 1.0f) *
                              255.0f +
                          0.5f)
                    : 255;
        }
    Bytes out;
    PngCodec::encode(buf.data(), im.w, im.h, im.w * 4, withAlpha, out);
    return out;
}

std::vector<Output> drawAll() {
    std::vector<Output> out;
    // Takes the image by value, so temporaries and moved locals both end up in the list without a
    // pixel copy being asked for; a page or strip must be fully drawn before it is moved in.
    auto add = [&out](const char* name, Image im, bool alpha = false) {
        out.push_back({name, std::move(im), alpha});
    };
    // The heights belong with the page functions' layouts and are repeated in previewPage, so
    // change them together.
    Image p0(760, 630), p1(760, 472), p2(760, 329);
    pageFull(p0, true);
    pageFull(p1, false);
    pageKnobs(p2);
    add("103", productPicture());
    add("201", std::move(p0));
    add("202", std::move(p1));
    add("203", std::move(p2));
    add("210", preferencesPage());
    // Heights 265 and 86 equal the unlit sheets of the knob pages and the text page, so a lit
    // column can be laid exactly over its unlit twin.
    Image lit0(522, 265), lit1(525, 86);
    sheets(lit0, 0, 0, 522, 265, true);
    sheets(lit1, 0, 0, 525, 86, true);
    add("300", std::move(lit0));
    add("301", std::move(lit1));
    // Handles and the knob strip keep their alpha because they are laid over tracks and sheets
    // that must show around them.
    add("400", handle(19, 16, true), true);
    add("401", handle(15, 23, false), true);
    add("402", bandButtons());
    add("500", lampToggle());
    add("501", iconButton(24, 27, iconSave));
    add("502", iconButton(24, 27, iconLoad));
    add("503", iconButton(24, 27, [](Image& im, double x, double y, Rgb c) {
            iconTurn(im, x, y, c, true);
        }));
    add("504", iconButton(24, 27, [](Image& im, double x, double y, Rgb c) {
            iconTurn(im, x, y, c, false);
        }));
    add("505", iconButton(15, 16,
                          [](Image& im, double x, double y, Rgb c) { iconStep(im, x, y, c, -1); }));
    add("506", presetBox());
    add("507",
        iconButton(15, 16, [](Image& im, double x, double y, Rgb c) { iconStep(im, x, y, c, 1); }));
    add("700", knobStrip(), true);
    add("800", topButton(66, "Analyser", kCyan, false));
    add("801", clipLight());
    add("802", menuSprite(27, {"A", "B", "C", "D", "E", "F", "G", "H"}));
    add("803", copyToMenu(59));
    add("804", bypassButton());
    add("805", topButton(40, "Flat", kText, true));
    add("806", menuSprite(35, {"Stereo", "Mid", "Side", "Left", "Right", "-", "Solo"}));
    add("807",
        menuSprite(92, {"Digital", "Digital+", "Minimum Phase", "Analogue Phase", "Linear Phase"}));
    add("808", topButton(46, "Setup", kText, true));
    add("809", pageIndicator());
    return out;
}

// A file that cannot be opened yields an empty vector, not an error, so callers have to judge the
// contents.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Replaces an existing file but does not create directories: with a missing output directory the
// stream fails to open and the result is false.
bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The pointer refers to an element of the list, so it holds only while the list is neither changed
// nor destroyed. An unknown name gives null.
const Output* find(const std::vector<Output>& all, const char* name) {
    for (const Output& o : all)
        if (o.name == name) return &o;
    return nullptr;
}
// A piece of a strip (source rect) onto a page.
void put(Image& page, const std::vector<Output>& all, const char* name, int x, int y, int sx,
         int sy, int w, int h) {
    const Output* o = find(all, name);
    if (!o) return;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Source pixels past the right or bottom edge are skipped, so a rectangle may overrun
            // its strip. Negative sx or sy is not caught here; callers pass zero or more.
            if (sx + i >= o->image.w || sy + j >= o->image.h) continue;
            const std::uint8_t* s = o->image.px(sx + i, sy + j);
            // Pixels are stored blue, green, red, hence the reversed indices to build an Rgb.
            // Images without alpha are laid down at full strength.
            blend(page, x + i, y + j, {double(s[2]), double(s[1]), double(s[0])},
                  o->withAlpha
                      ? o->image.alpha[static_cast<std::size_t>((sy + j) * o->image.w + sx + i)]
                      : 1.0);
        }
}
// The top bar, preset area and band section as the layouts place them; the graph and meter are
// drawn by their views at run time and left as the background shows them.
void previewPage(const std::vector<Output>& all, int page, const std::string& path) {
    const int heights[3] = {630, 472, 329};
    Image im(760, heights[page]);
    put(im, all, page == 0 ? "201" : page == 1 ? "202" : "203", 0, 0, 0, 0, 760, heights[page]);
    // Top-bar frames are 25 px high, so a source y of 25 picks the second one: this button shows
    // as on, and menu 807 below shows its second entry, "Digital+".
    put(im, all, "800", 580, 0, 0, 25, 66, 25);
    put(im, all, "801", 749, 0, 0, 0, 11, 25);
    put(im, all, "802", 327, 0, 0, 0, 27, 25);
    put(im, all, "803", 354, 0, 0, 0, 59, 25);
    put(im, all, "804", 646, 0, 0, 0, 31, 25);
    put(im, all, "805", 413, 0, 0, 0, 40, 25);
    put(im, all, "806", 453, 0, 0, 0, 35, 25);
    put(im, all, "807", 488, 0, 0, 25, 92, 25);
    put(im, all, "808", 677, 0, 0, 0, 46, 25);
    // The indicator's frames are not in page order: pages 0, 1 and 2 use source rows 0, 50 and 25.
    put(im, all, "809", 723, 0, 0, page == 0 ? 0 : page == 1 ? 50 : 25, 26, 25);
    const int px = 602, py = page == 2 ? 73 : 373;
    put(im, all, "505", px + 5, py, 0, 0, 15, 16);
    put(im, all, "506", px + 20, py, 0, 0, 114, 16);
    put(im, all, "507", px + 133, py, 0, 0, 15, 16);
    const char* btn[4] = {"501", "502", "504", "503"};
    const int bx[4] = {4, 43, 83, 124};
    for (int k = 0; k < 4; ++k) put(im, all, btn[k], px + bx[k], py + 24, 0, 0, 24, 27);
    put(im, all, "401", px + 2 + 60, py + (page == 1 ? 57 : 62), 0, 0, 15, 23);
    if (page == 2) {
        // The track at 604 gives a 15-px handle 150 - 15 = 135 px of travel, so 67 is about the
        // middle.
        for (int y : {108, 154, 200}) put(im, all, "401", px + 2 + 67, py + y, 0, 0, 15, 23);
        put(im, all, "500", 641, 34, 0, 22, 21, 22);
    } else {
        put(im, all, "500", 641, 313, 0, 0, 21, 22);
        put(im, all, "500", 641, 338, 0, 22, 21, 22);
        put(im, all, "400", 43, 40 + 120, 0, 0, 19, 16);
        put(im, all, "400", 587, 40 + 120, 0, 0, 19, 16);
        put(im, all, "401", 61 + 256, 292, 0, 0, 15, 23);
    }
    if (page == 0) put(im, all, "103", 642, 529, 0, 0, 71, 21);
    const int by = page == 2 ? 30 : 331;
    for (int n = 0; n < 9; ++n) {
        // Picks a varied sample: column 3 uses row 0, bypassed; column 4 uses row 1 + 2 = 3,
        // active with the alternate type; the others use row 1, plain active.
        const int row = (n == 3 ? 0 : 1) + (n == 4 ? 2 : 0);
        put(im, all, "402", 62 + 58 * n, by, 58 * n, 30 * row, 58, 30);
    }
    const int sy = page == 2 ? 64 : 365;
    // sheet 4 lit, as while hovered
    if (page == 1)
        put(im, all, "301", 61 + 58 * 4, sy, 58 * 4, 0, 58, 86);
    else
        put(im, all, "300", 61 + 58 * 4, sy, 58 * 4, 0, 58, 265);
    if (page != 1) {
        // Knobs per column. Shorter rows of the table below are padded with zeros, and these
        // counts keep the loop from drawing knobs there.
        const int counts[9] = {2, 3, 4, 3, 3, 3, 3, 4, 3};
        const int rowsOf[9][4] = {{71, 198},    {71, 134, 198},    {8, 71, 134, 198},
                                  {8, 71, 134}, {8, 71, 134},      {8, 71, 134},
                                  {8, 71, 134}, {8, 71, 134, 198}, {71, 134, 198}};
        for (int n = 0; n < 9; ++n)
            for (int k = 0; k < counts[n]; ++k) {
                // Spreads the knobs over 271 repeatable positions, then skips the arc at the
                // bottom: 0 to 135 stay, 136 to 270 become 225 to 359. For n = 4, k = 0 the sum is
                // 148, which gives frame 237, at y 30 * 237 in the strip.
                const int frame = (n * 37 + k * 71) % 271;
                const int f = frame < 136 ? frame : frame + 89;
                put(im, all, "700", 61 + 58 * n + 15, sy + rowsOf[n][k], 0, 30 * f, 30, 30);
            }
    }
    writeFile(path, encode(im, false));
    if (page == 0) {
        // The same page with the preferences page open over it.
        const Output* prefs = find(all, "210");
        Image open(760, 630);
        // One block copy works because both images are 760 x 630 and so have the same stride.
        std::memcpy(open.dib->pixels, im.dib->pixels,
                    static_cast<std::size_t>(im.dib->stride * 630));
        // Centres the 620 x 307 page: (760 - 620) / 2 = 70 and (630 - 307) / 2 = 161, rounded
        // down.
        put(open, all, "210", 70, 161, 0, 0, prefs->image.w, prefs->image.h);
        // Cuts the last four characters, so path must end in ".png": preview-page0.png becomes
        // preview-page0-setup.png.
        writeFile(path.substr(0, path.size() - 4) + "-setup.png", encode(open, false));
    }
    // The top bar and the band section three times enlarged.
    const int by0 = page == 2 ? 25 : 325;
    Image big(460 * 3, (25 + 110) * 3);
    // Each source pixel becomes a 3 x 3 block. The first 25 source rows show the top bar from x
    // 300 to 759; the next 110 start at by0 and x 0. On page 0, output pixel (30, 90) comes from x
    // 10, y 325 + 30 - 25 = 330.
    for (int j = 0; j < big.h; ++j)
        for (int i = 0; i < big.w; ++i) {
            const int zx = i / 3 + (j / 3 < 25 ? 300 : 0);
            const int zy = j / 3 < 25 ? j / 3 : by0 + j / 3 - 25;
            std::memcpy(big.px(i, j), im.px(zx, zy), 4);
        }
    writeFile(path.substr(0, path.size() - 4) + "-zoom.png", encode(big, false));
}

// The small images side by side, four times enlarged, for looking at their pixels.
void previewParts(const std::vector<Output>& all, const std::string& path) {
    // Every name here must be one that drawAll adds, because the loops below use the result of
    // find() without testing it.
    const char* names[] = {"400", "401", "500", "501", "502", "503", "504", "505", "507",
                           "506", "801", "804", "805", "808", "809", "800", "803", "103"};
    int w = 4, h = 0;
    for (const char* n : names) {
        const Output* o = find(all, n);
        w += o->image.w + 4;
        h = std::max(h, o->image.h);
    }
    // Offsets into the knob strip in pixels, not degrees: 6750 / 30 is frame 225 and 4050 / 30 is
    // frame 135. After a first upright knob they sweep from 225 through 0 to 135, then end with
    // 180.
    const int frames[] = {0, 6750, 7650, 8550, 9450, 10350, 0, 900, 1800, 2700, 3600, 4050, 5400};
    const int knobW = 13 * 34;
    Image sheet(std::max(w, knobW), h + 8 + 34);
    fill(sheet, 0, 0, sheet.w, sheet.h, {90, 90, 90});
    int x = 4;
    for (const char* n : names) {
        const Output* o = find(all, n);
        put(sheet, all, n, x, 4, 0, 0, o->image.w, o->image.h);
        x += o->image.w + 4;
    }
    for (int k = 0; k < 13; ++k) {
        // The knobs have alpha, so they need a panel-coloured square beneath them to look as they
        // do on a page.
        fill(sheet, 4 + 34 * k, h + 8, 30, 30, kPanel);
        put(sheet, all, "700", 4 + 34 * k, h + 8, 0, frames[k], 30, 30);
    }
    Image big(sheet.w * 4, sheet.h * 4);
    for (int j = 0; j < big.h; ++j)
        for (int i = 0; i < big.w; ++i) std::memcpy(big.px(i, j), sheet.px(i / 4, j / 4), 4);
    writeFile(path, encode(big, false));
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    const bool preview = argc == 4 && std::strcmp(argv[1], "--preview") == 0;
    if (!check && !preview && argc != 3) {
        std::fprintf(stderr, "usage: artgen [--check|--preview] RESDIR OUTDIR\n");
        return 2;
    }
    // Counting from the end finds both directories with or without a leading option.
    const std::string resources = argv[argc - 2];
    const std::string dir = argv[argc - 1];
    const Bytes atlas = readFile(resources + "/kitfont.png");
    const KitFontAtlas kit(atlas.data(), atlas.size());
    PngCodec::Image strip;
    if (!kit.isLoaded() || !PngCodec::readFile((resources + "/101.png").c_str(), strip)) {
        std::fprintf(stderr, "artgen: no font images in %s\n", resources.c_str());
        return 2;
    }
    const BitmapFont small(strip.pixels.data(), strip.width, strip.height, strip.width * 4);
    const ArtFonts fonts{&kit, &small};
    // Has to come before drawAll, which draws text. The pointer is to a local, so fonts, kit,
    // small and the buffers they were built from are kept in main until it returns.
    setFonts(&fonts);

    const std::vector<Output> all = drawAll();
    int failures = 0;
    for (const Output& o : all) {
        const Bytes png = encode(o.image, o.withAlpha);
        const std::string path = dir + "/" + o.name + ".png";
        if (check) {
            // Compares whole files byte for byte; a missing file reads as empty and so counts as
            // different. The loop carries on after a failure, so one run reports them all.
            if (readFile(path) != png) {
                std::fprintf(stderr, "artgen: %s differs from a fresh run\n", path.c_str());
                ++failures;
            }
        } else if (!writeFile(path, png)) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    if (preview)
        for (int page = 0; page < 3; ++page)
            previewPage(all, page, dir + "/preview-page" + std::to_string(page) + ".png");
    if (preview) previewParts(all, dir + "/preview-parts.png");
    // Reduces the count to 1, since an exit status may keep only its low 8 bits and 256 would then
    // read as success. Status 2 is kept for bad arguments or fonts.
    return failures ? 1 : 0;
}
