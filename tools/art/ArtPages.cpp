/*
 * Paints the fixed backgrounds over which the controls are later placed, at hard-coded pixel
 * positions. A page function fills the whole image first, then calls area helpers that stack
 * panels, slider tracks, sheets and labels from back to front, so later calls cover earlier ones.
 * The caller sizes the image to suit the page. Unlit pages and lit strips share one sheet routine,
 * which keeps the two in register. The preview code in artgen repeats many of these coordinates,
 * so a move here needs the same move there.
 */
#include "tools/art/ArtPages.h"

#include "gui/SkinRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace art {
// ---------------------------------------------------------------------------------------------
// Widgets

static void groove(Image& im, int x, int y, int w, int h) {
    // The black surround goes down first, one pixel larger on each side, and leaves a dark rim.
    // The rendered groove is then blended over it and toned down by the last fill, so another
    // order changes the shading.
    CDIB g(w, h);
    SkinRenderer::renderGroove(&g, 3.0f, 0.25f, 0.5f, 0.6f, 4.0f, 0.05f, 0.9f, 1.0f);
    fill(im, x - 1, y - 1, w + 2, h + 2, {0, 0, 0}, 0.8);
    paste(im, g, x, y, 0.55);
    fill(im, x, y, w, h, {8, 9, 11}, 0.45);
}
// Ticks stay 8 px clear of both ends, half the height of the 16-px handle, so they mark handle
// centres. With y 40 and h 256, tick 5 lies at 40 + 8 + 120 = 168, the centre of a handle placed
// at 160.
static void vSliderTrack(Image& im, int x, int y, int w, int h) {
    groove(im, x + w / 2 - 2, y + 6, 4, h - 12);
    for (int k = 0; k <= 10; ++k) {
        const int ty = y + 8 + (h - 16) * k / 10;
        const int len = (k % 5 == 0) ? 5 : 3;
        fill(im, x + 1, ty, len, 1, kTextDim, 0.6);
        fill(im, x + w - 1 - len, ty, len, 1, kTextDim, 0.6);
    }
}
// The 7-px inset is half the 15-px handle. With x 61, w 527 and 20 ticks, tick 10 falls at 68 +
// 512 * 10 / 20 = 324. ticks must be at least 2, because ticks / 2 is a divisor; an even count
// gives long ticks at both ends and in the middle.
static void hSliderTrack(Image& im, int x, int y, int w, int h, int ticks) {
    groove(im, x + 7, y + h / 2 - 2, w - 14, 4);
    for (int k = 0; k <= ticks; ++k) {
        const int tx = x + 7 + (w - 15) * k / ticks;
        const int len = (k % (ticks / 2) == 0) ? 4 : 2;
        fill(im, tx, y + h - 1 - len, 1, len, kTextDim, 0.6);
    }
}
static void panel(Image& im, int x, int y, int w, int h) {
    roundRect(im, x, y, w, h, 4, {8, 9, 11}, {8, 9, 11});
    roundRect(im, x + 1, y + 1, w - 2, h - 2, 3, kPanelLight, kPanel);
}

// Names of the nine sections by sheet column (second high-pass first).

// The sheet columns' frame: light and lit both draw it, so the lit image covers exactly.
static void sheetColumn(Image& im, int x, int y, int w, int h, int band, bool lit) {
    const Rgb c = bandColour(band);
    const Rgb top = lit ? mix(kPanelLight, c, 0.16) : kPanel;
    const Rgb bottom = lit ? mix(kPanel, c, 0.10) : scale(kPanel, 0.92);
    roundRect(im, x + 1, y + 1, w - 2, h - 2, 4, lit ? scale(c, 0.55) : kEdgeDark,
              lit ? scale(c, 0.35) : kEdgeDark);
    roundRect(im, x + 2, y + 2, w - 4, h - 4, 3, top, bottom);
    fill(im, x + 5, y + 2, w - 10, 2, c, lit ? 0.9 : 0.35);
}
void sheets(Image& im, int x, int y, int w, int h, bool lit) {
    for (int n = 0; n < 9; ++n) sheetColumn(im, x + 58 * n, y, 58, h, kColumnBand[n], lit);
    // The columns take 9 * 58 = 522 px whatever w is; the 525-px strip gets its last 3 px in page
    // colour.
    if (w > 9 * 58) fill(im, x + 9 * 58, y, w - 9 * 58, h, kPage);
}

// Row labels to the left of the sheets, right-aligned at x.
static void rowLabels(Image& im, int x, int y, const int* rows, int count, int dy,
                      const char* const* names) {
    for (int k = 0; k < count; ++k) {
        const int tw = smallWidth(names[k]);
        smallText(im, x - tw, y + rows[k] + dy, names[k], kTextDim);
    }
}

// ---------------------------------------------------------------------------------------------
// Pages

static const char* const kRowNames[4] = {"GAIN", "FREQ", "Q", "SHIFT"};
static const char* const kRowNames2[4] = {"", "", "RES", "ORDER"};

static void topBar(Image& im) {
    vgradient(im, 0, 0, 760, 25, {46, 51, 60}, {28, 31, 37});
    fill(im, 0, 0, 760, 1, {255, 255, 255}, 0.10);
    fill(im, 0, 24, 760, 1, kEdgeDark);
    kitText(im, 10, 17, "SOLVANTA", kText);
    const int w = kitWidth("SOLVANTA");
    kitText(im, 16 + w, 17, "nine-band parametric equaliser", kTextDim);
    for (int sx : {325, 411, 578, 718}) fill(im, sx, 4, 1, 17, kEdgeDark, 0.8);
}

// The graph, its sliders and the meter column shared by pages 0 and 1.
static void graphArea(Image& im) {
    panel(im, 36, 33, 576, 287);
    well(im, 62, 39, 527, 251);
    // The right track starts at 587, inside the well that spans 62 to 588, so the tracks follow
    // the well to keep their ticks on top.
    vSliderTrack(im, 43, 40, 19, 256);
    vSliderTrack(im, 587, 40, 19, 256);
    hSliderTrack(im, 61, 292, 527, 23, 20);
    smallCentred(im, 52, 308, "SCALE", kTextDim);
    smallCentred(im, 596, 308, "OUT", kTextDim);
    panel(im, 617, 33, 139, 331);
    well(im, 643, 39, 97, 247);
    well(im, 643, 294, 97, 15, {16, 19, 23});
    kitText(im, 668, 328, "Meter Pre", kText);
    kitText(im, 668, 353, "Auto Listen", kText);
}
static void presetArea(Image& im, int x, int y, int h, int musicalityY) {
    panel(im, x - 2, y - 6, 158, h + 12);
    // The preset buttons end 51 px below y. A slider at 62 leaves 11 px, enough for the label
    // above it; one at 57 leaves only 6, so the label moves to 5 px below the 23-px track.
    const int labelY = musicalityY >= 62 ? y + musicalityY - 5 : y + musicalityY + 28;
    smallCentred(im, x + 77, labelY, "MUSICALITY", kTextDim);
    hSliderTrack(im, x + 2, y + musicalityY, 150, 23, 10);
}
static void bandArea(Image& im, int y, int sheetY, int sheetH, const int* rows, int rowCount,
                     int dy) {
    fill(im, 58, y - 3, 530, 36, {8, 9, 11}, 0.6);
    sheets(im, 61, sheetY, 522, sheetH, false);
    // The sheet height picks the label style: 265-px sheets have rows about 63 px apart and room
    // for a second name 10 px lower, while the rows of 86-px sheets are 19 px apart and put both
    // names on one line.
    if (sheetH > 100) {
        rowLabels(im, 56, sheetY, rows, rowCount, dy, kRowNames);
        rowLabels(im, 56, sheetY + 10, rows, rowCount, dy, kRowNames2);
    } else {
        static const char* const oneLine[4] = {"GAIN", "FREQ", "Q, RES", "SHIFT,ORD"};
        rowLabels(im, 56, sheetY, rows, rowCount, dy, oneLine);
    }
}

void pageFull(Image& im, bool knobs) {
    fill(im, 0, 0, im.w, im.h, kPage);
    topBar(im);
    graphArea(im);
    if (knobs) {
        static const int rows[4] = {8, 71, 134, 198};
        bandArea(im, 331, 365, 265, rows, 4, 11);
        presetArea(im, 602, 373, 85, 62);
        // Leaves an 8-px border around the 71 x 21 product picture, which previewPage puts at 642,
        // 529.
        panel(im, 634, 521, 87, 37);
    } else {
        static const int rows[4] = {10, 29, 48, 67};
        bandArea(im, 331, 365, 86, rows, 4, 2);
        presetArea(im, 602, 373, 85, 57);
    }
}
void pageKnobs(Image& im) {
    fill(im, 0, 0, im.w, im.h, kPage);
    topBar(im);
    static const int rows[4] = {8, 71, 134, 198};
    bandArea(im, 30, 64, 265, rows, 4, 11);
    panel(im, 617, 29, 139, 32);
    kitText(im, 668, 49, "Auto Listen", kText);
    presetArea(im, 602, 73, 223, 62);
    const char* names[3] = {"OUTPUT GAIN", "SCALE", "FREQ SHIFT"};
    // Offsets from the column's top at 73; the last track ends at 73 + 200 + 23 = 296, inside the
    // panel that ends at 302.
    const int ys[3] = {108, 154, 200};
    for (int k = 0; k < 3; ++k) {
        smallCentred(im, 602 + 77, 73 + ys[k] - 5, names[k], kTextDim);
        hSliderTrack(im, 604, 73 + ys[k], 150, 23, 10);
    }
}

Image productPicture() {
    Image im(71, 21);
    fill(im, 0, 0, 71, 21, kPanel);
    kitCentred(im, 35, 8, "SOLVANTA", kText);
    for (int n = 0; n < 9; ++n) fill(im, 4 + 7 * n, 16, 6, 2, bandColour(kColumnBand[n]));
    return im;
}

// The preferences page: light face, title bar with its close box.
Image preferencesPage() {
    Image im(620, 307);
    fill(im, 0, 0, 620, 307, {90, 96, 106});
    roundRect(im, 1, 1, 618, 305, 4, {214, 218, 224}, {190, 195, 203});
    vgradient(im, 2, 2, 616, 23, {236, 238, 242}, {206, 210, 217});
    fill(im, 2, 25, 616, 1, {150, 156, 166});
    kitText(im, 12, 18, "Preferences", {30, 34, 40});
    kitText(im, 14 + kitWidth("Preferences"), 18, " - click a value to set it", {96, 102, 112});
    // the close box at 593, 9 (18 x 18 zone)
    box(im, 594, 5, 17, 17, 3, {246, 247, 249}, {210, 214, 220}, {140, 146, 156});
    // The strokes cross at 602.5, 13.5, the middle of the 17-px box.
    line(im, 598.5, 9.5, 606.5, 17.5, 1.6, {60, 64, 72});
    line(im, 606.5, 9.5, 598.5, 17.5, 1.6, {60, 64, 72});
    // the settings area (9, 27, 602 x 270): a soft well so the white tab lines show
    fill(im, 9, 27, 602, 270, {166, 172, 181});
    fill(im, 9, 27, 602, 1, {120, 126, 136});
    fill(im, 9, 27 + 33, 602, 237, {176, 181, 189});
    return im;
}

} // namespace art
