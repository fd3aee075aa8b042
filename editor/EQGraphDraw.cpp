// The frame of the response graph: grid and labels (rebuilt only when the grid is dirty), the
// section curves and their sum, the handles and the cursor readouts.

#include "editor/EQGraph.h"

#include "dsp/EQ.h"
#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/HsvColour.h"
#include "plugin/NumberText.h"
#include "plugin/Plug.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF; // the same in the native and the RGB word

struct Rgb {
    int red, green, blue;
};

// Hues step by 30 degrees, from 0 for section 0 to 240 for section 8, so the nine sections never
// wrap round to the same colour. The packed word holds red in its lowest byte.
Rgb sectionColour(int section) {
    const unsigned word = hsvToColour(static_cast<float>(section) * 30.0f, 1.0f, 1.0f);
    return {static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
            static_cast<int>((word >> 16) & 0xFF)};
}

// Copies one surface's pixels into another of the same size; nothing when either lacks them.
void copySurface(const CDIB* from, CDIB* to) {
    // Missing pixels or a size mismatch leave the target as it was. The byte count comes from the
    // target's stride, so both surfaces must also share the same row stride.
    if (!from || !to || !from->pixels || !to->pixels) return;
    if (from->getWidth() != to->getWidth() || from->getHeight() != to->getHeight()) return;
    std::memcpy(to->pixels, from->pixels,
                static_cast<std::size_t>(to->stride) * static_cast<std::size_t>(to->getHeight()));
}

// "%2.0f": the value without decimals, right-aligned in two characters.
void formatLevel(char* text, std::size_t size, double dB) {
    // The number is written to its own buffer first because its length decides the padding: 6
    // becomes " 6dB", while -12 already fills two characters and gets no space.
    char digits[32];
    TextWriter(digits, sizeof digits).fixed(dB, 0);
    TextWriter out(text, size);
    for (std::size_t n = std::strlen(digits); n < 2; ++n) out.character(' ');
    out.text(digits).text("dB");
}

} // namespace

float EQGraph::magnitudeDb(float magnitude) {
    constexpr float kFloor = 1e-6f;
    // A NaN fails this comparison too and takes the floor, so the result is a number for NaN input
    // as well.
    const float m = magnitude > kFloor ? magnitude : kFloor;
    return 20.0f * std::log10(m);
}

float EQGraph::roundUpDbRange(float dB) {
    // Adding 0.9 before the floor lets a level pass a step by just under 0.1 dB without widening
    // the axis: 18.05 gives 18 and stays at 18, while 18.5 gives 19 and goes up to 24.
    const double v = std::floor(static_cast<double>(std::fabs(dB)) + 0.9);
    if (std::isnan(v) || v <= 3.0) return 3.0f;
    if (v <= 6.0) return 6.0f;
    // A peak beyond any float magnitude (about 770 dB) still gives a finite axis of a few
    // hundred lines.
    if (!(v < 1200.0)) return 1200.0f;
    return static_cast<float>(std::ceil(v / 6.0) * 6.0);
}

// The frame is built in layers: the background goes into workSurface with the grid, workSurface
// into frameSurface, and the moving parts on top. As the grid is kept in workSurface, an ordinary
// frame starts with a plain copy. The readout must follow the analyser and the curves, because it
// prints the levels those steps leave in analyserLevelL, analyserLevelR and graphDb.
void EQGraph::draw(CDrawContext* context) {
    if (!context) return;
    if (gridDirty) recomputeGrid();
    copySurface(workSurface, frameSurface);
    if (frameSurface && frameSurface->pixels) {
        // The two readout flags, bits 5 and 6, move down to 1 (analyser) and 2 (graph). With the
        // analyser off the mask 2 drops the first, so with both flags set the mode is 3 or 2.
        const int readoutMode = (displayFlags >> 5) & (analyserOn ? 3 : 2);
        if (analyserOn) drawAnalyser(*frameSurface);
        drawCurves(*frameSurface);
        if (readoutMode != 0) drawReadout(*frameSurface, readoutMode);
        if (displayFlags & kScrollbar) drawScrollbar(*frameSurface);
        frameSurface->draw(context, size, CPoint(0, 0));
    }
    setDirty(false);
}

// Starts again from the plain background, since the old lines and labels would otherwise stay
// under the new ones. The zoom limits and the range must be settled before drawGrid, which places
// its lines by them.
void EQGraph::recomputeGrid() {
    copySurface(backgroundSurface, workSurface);
    if (effect) {
        // Half the sample rate becomes `nyquist` and the axis end, with the zoom limits applied
        // again; a rate with no octave above 20 Hz is not taken.
        trackSampleRate();
        range = roundUpDbRange(std::fabs(effect->getPlainValue(kScale)));
        // The range can only grow from the user's scale here. Each section is judged alone at its
        // own frequency: with a range of 18, a section at 20.3 dB widens it to 24. The sum of the
        // sections is not considered, so its curve may still leave the axis.
        for (int i = 0; i < handleCount; ++i) {
            EQ* filter = effect->getFilter(i, 0);
            if (!filter) continue;
            const float m = filter->getAnalogMagnitude(filter->getFrequency(), true);
            // Skips magnitudes of -80 dB and below, and NaN, so that a deep notch does not stretch
            // the axis until the other curves look flat.
            if (!(m > 0.0001f)) continue;
            const float d = std::fabs(20.0f * std::log10(m));
            if (d > range) range = roundUpDbRange(d);
        }
    }
    if (workSurface) drawGrid(*workSurface);
    gridDirty = false;
}

void EQGraph::drawGrid(CDIB& surface) {
    // Bits 18 and 19 choose the grid's grey. Choice 0 also sets the opacity to 0, which hides the
    // grid lines but keeps the labels.
    const int background = (displayFlags >> 18) & 3;
    static constexpr int kGridGrey[4] = {0, 48, 64, 96};
    const int g = kGridGrey[background];
    const float a = background == 0 ? 0.0f : 1.0f;
    const double fmin = minFrequency;
    const double fmax = maxFrequency;
    const double span = std::log(fmax / fmin);
    // True once the visible frequency ratio is more than five octaves below the full one. With
    // nyquist at 22050 the full ratio is 1102.5: a view of 100 to 2000 Hz gives 20 * 32 = 640 and
    // labels every line, while 20 to 2000 Hz gives 3200 and labels only the chosen digits.
    const bool zoomed = nyquist / 20.0 > (fmax / fmin) * 32.0;
    const bool labels125 = (displayFlags >> 11) & 1;
    char text[32];

    // Candidates d x 10^n from 10 Hz up to the right end; a non-finite end draws none.
    for (double decade = 10.0; std::isfinite(fmax) && decade <= fmax; decade *= 10.0) {
        for (int d = 1; d <= 9; ++d) {
            const double f = d * decade;
            if (f > fmax) break;
            if (f < fmin) continue;
            const double x = std::log(f / fmin) / span * width;
            surface.drawThickLine(static_cast<float>(x), 0.0f, static_cast<float>(x),
                                  static_cast<float>(height - 1), 0.5f, g, g, g, a);
            const bool labelled =
                zoomed || (labels125 ? (d == 1 || d == 2 || d == 5)
                                     : (d == 1 || d == 2 || d == 4 || d == 6 || d == 8));
            if (!labelled || !textFont) continue;
            TextWriter out(text, sizeof text);
            if (f < 1000.0)
                out.fixed(f, 0);
            else
                out.fixed(f / 1000.0, 0).character('k');
            const int w = textFont->getStringWidth(text);
            // Centres the label on its line, then keeps it 2 pixels from the left edge and 4 from
            // the right.
            int x0 = static_cast<int>(x - (w - 1) / 2);
            if (x0 < 2) x0 = 2;
            if (x0 + w >= width - 4) x0 = width - w - 4;
            for (const char* c = text; *c; ++c)
                x0 += textFont->drawChar(surface, x0, height - 11, *c, kWhite);
        }
    }

    // Neighbouring lines are 6 dB apart, from +range to -range: 18 gives 7 lines and 3 gives 2. At
    // least two are needed because n - 1 is a divisor below. The analyser's level scale uses the
    // same count through dbLineCount.
    int n = static_cast<int>(range / 3.0f + 1.0f);
    if (n < 2) n = 2;
    dbLineCount = n;
    for (int i = 0; i < n; ++i) {
        const int y = i * (height - 1) / (n - 1);
        surface.drawThickLine(0.0f, static_cast<float>(y), static_cast<float>(width),
                              static_cast<float>(y), 0.5f, g, g, g, a);
        // The bottom line gets no level label; the frequency labels occupy that strip.
        if (i == n - 1 || !textFont) continue;
        formatLevel(text, sizeof text, static_cast<double>(range) - 6.0 * i);
        const int w = textFont->getStringWidth(text);
        int ty = y - 4;
        if (ty < 2) ty = 2;
        if (ty + 9 >= height) ty = height - 9;
        textFont->drawString(surface, width - w - 4, ty, text, kWhite);
    }

    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    surface.drawThinLine(0.0f, 0.0f, w - 1.0f, 0.0f);
    surface.drawThinLine(0.0f, h - 1.0f, w, h - 1.0f);
    surface.drawThinLine(0.0f, 0.0f, 0.0f, h);
    surface.drawThinLine(w - 2.0f, 0.0f, w - 2.0f, h);
}

// Inline: the curves make about 10 000 of these calls a frame.
inline void EQGraph::thickLine(CDIB& surface, float x0, float y0, float x1, float y1,
                               float lineWidth, int red, int green, int blue, float opacity) {
    // The flag is set only between begin and end in drawCurves, so drawHandle records when called
    // from there and draws directly otherwise.
    if (recordingCurves)
        curveLines->line(x0, y0, x1, y1, lineWidth, red, green, blue, opacity);
    else
        surface.drawThickLine(x0, y0, x1, y1, lineWidth, red, green, blue, opacity);
}

// Works out all levels first, then draws column by column, then puts the handles over the curves.
// On an early return graphDb keeps its earlier values.
void EQGraph::drawCurves(CDIB& surface) {
    if (analyserOn && (displayFlags & kAnalyserHidesEQ)) return;
    if (!effect) return;
    const bool showBands = !(displayFlags & kHideBandCurves);
    const bool showSum = !(displayFlags & kHideSumCurve);
    const bool filled = !(displayFlags & kOutlineBands);
    const double span = std::log(maxFrequency / minFrequency);
    const float h = static_cast<float>(height);
    const float twiceRange = 2.0f * range;

    EQ* filters[kHandleCount] = {};
    Rgb colours[kHandleCount];
    float previous[kHandleCount] = {};
    for (int i = 0; i < handleCount && i < kHandleCount; ++i) {
        filters[i] = effect->getFilter(i, 0);
        colours[i] = sectionColour(i);
    }

    // The sections' levels at every column first, section by section (each filter's queries
    // in a row), into the level memo.
    const std::size_t columns = static_cast<std::size_t>(width);
    // These buffers must already cover the present width; nothing is allocated here, and a size
    // that does not fit draws no curves.
    if (columnFrequencies.size() < columns || curveLevels.size() < kHandleCount * columns) return;
    for (int x = 0; x < width; ++x)
        columnFrequencies[static_cast<std::size_t>(x)] =
            static_cast<float>(minFrequency * std::exp(span * x / width));
    for (int i = 0; i < handleCount && i < kHandleCount; ++i)
        if (filters[i])
            for (int x = 0; x < width; ++x)
                keepLevel(i, x,
                          filters[i]->getAnalogMagnitude(
                              columnFrequencies[static_cast<std::size_t>(x)], false));

    // Every line of the curves and handles goes through curveLines: while the sections stay as
    // they are, the next frame's lines are the same and their blends are replayed.
    curveLines->begin(surface);
    // No path may return between here and the matching reset, or later lines would go on being
    // recorded.
    recordingCurves = true;
    float previousY = 0.0f;
    for (int x = 0; x < width; ++x) {
        const float cx = static_cast<float>(x);
        float sum = 0.0f;
        for (int i = 0; i < handleCount && i < kHandleCount; ++i) {
            if (!filters[i]) continue;
            const float dB =
                curveLevels[static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(x)];
            // The level as a fraction of the full height, measured from the middle: at a range of
            // 18, +18 dB gives 0.5 and lands at y = 0, 0 dB gives 0 and lands halfway down.
            const float n = dB / twiceRange;
            if (showBands) {
                const Rgb& c = colours[i];
                const float y = (0.5f - n) * h;
                if (filled) {
                    // At or beyond either end of the axis the bar's tip is pulled half a pixel
                    // towards the middle; inside the axis it ends exactly on the curve.
                    const float e = std::fabs(n) < 0.5f ? 0.0f : (n > 0.0f ? -0.5f : 0.5f);
                    thickLine(surface, cx + 0.5f, h * 0.5f, cx + 0.5f, y - e, 1.0f, c.red, c.green,
                              c.blue, i == selected ? 0.5f : 0.25f);
                }
                if (x > 0)
                    thickLine(surface, cx - 0.5f, (0.5f - previous[i]) * h, cx + 0.5f, y, 1.0f,
                              c.red, c.green, c.blue, 0.5f);
                // Kept as a fraction, not a pixel position; the next column converts it again for
                // the start of its segment.
                previous[i] = n;
            }
            // Adding decibels multiplies the magnitudes, as for filters in series. The sum is
            // taken even when its curve is hidden, because the cursor readout reads it from
            // graphDb.
            sum += dB;
        }
        if (static_cast<std::size_t>(x) < graphDb.size())
            graphDb[static_cast<std::size_t>(x)] = sum;
        const float y = (0.5f - sum / twiceRange) * h;
        if (showSum && x > 0)
            thickLine(surface, cx - 1.0f, previousY, cx, y, 2.0f, 255, 255, 255, 1.0f);
        previousY = y;
    }

    if (!(displayFlags & kHideHandles)) {
        for (int i = 0; i < handleCount && i < kHandleCount; ++i) {
            EQ* filter = filters[i];
            if (!filter) continue;
            double hx = 0.0;
            double hy = 0.0;
            if (!handlePosition(i, hx, hy)) continue;
            Rgb c = colours[i];
            float opacity = 1.0f;
            // A bypassed section, or one of type 0, is shown half transparent and greyed: a
            // channel of 255 becomes 159 and one of 0 becomes 96, so the hue stays recognisable.
            if (filter->getBypass() != 0 || filter->getType() == 0) {
                opacity = 0.5f;
                c = {(c.red + 384) / 4, (c.green + 384) / 4, (c.blue + 384) / 4};
            }
            drawHandle(surface, static_cast<float>(hx), static_cast<float>(hy),
                       i == selected ? 8 : 6, c.red, c.green, c.blue, opacity);
        }
    }
    recordingCurves = false;
    curveLines->end();
}

// The memo holds one row of `width` entries per section: at a width of 600, section 2 and column
// 10 use entry 1210. curveMagnitudes needs the same size as curveLevels.
void EQGraph::keepLevel(int section, int x, float magnitude) {
    const std::size_t at = static_cast<std::size_t>(section) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x);
    std::uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    // Comparing bits instead of floats lets a repeated NaN count as unchanged. A match leaves the
    // stored level alone, so the two arrays must always be written together.
    if (bits == curveMagnitudes[at]) return;
    curveMagnitudes[at] = bits;
    curveLevels[at] = magnitudeDb(magnitude);
}

// Fills the disc with horizontal chords above and below the centre, each of half length sqrt(r² -
// k²): for radius 8 and k = 4 about 6.93. A black ring follows, so that it covers the ragged ends
// of the chords.
void EQGraph::drawHandle(CDIB& surface, float x, float y, int radius, int red, int green, int blue,
                         float opacity) {
    const float r = static_cast<float>(radius);
    for (int k = 0; k < radius; ++k) {
        const float fk = static_cast<float>(k);
        const float h = std::sqrt(r * r - fk * fk);
        thickLine(surface, x - h, y + fk, x + h, y + fk, 1.0f, red, green, blue, opacity);
        thickLine(surface, x - h, y - fk, x + h, y - fk, 1.0f, red, green, blue, opacity);
    }
    // Integer division: radius 6 gives a ring 2 pixels wide and radius 8 one of 3.
    const float ringWidth = static_cast<float>((radius - 2) / 2);
    constexpr int kSegments = 32;
    constexpr float kTwoPi = 6.28318530717958647692f;
    // The ring starts at the lowest point, angle 0, and 32 chords bring it back there.
    float px = x;
    float py = y + r;
    for (int j = 1; j <= kSegments; ++j) {
        const float t = static_cast<float>(j) * kTwoPi / kSegments;
        const float qx = x + r * std::sin(t);
        const float qy = y + r * std::cos(t);
        thickLine(surface, px, py, qx, qy, ringWidth, 0, 0, 0, opacity);
        px = qx;
        py = qy;
    }
}

void EQGraph::drawReadout(CDIB& surface, int mode) {
    if (!cursorSeen || !textFont) return;
    // The cursor is stored in the parent's coordinates, so the view's left edge is taken off to
    // get a column. Outside the graph's width nothing is printed.
    const int cx = cursorX - static_cast<int>(size.left);
    if (cx < 0 || cx >= width) return;
    const double f = minFrequency * std::exp(std::log(maxFrequency / minFrequency) * cx / width);
    char text[96];
    TextWriter cursor(text, sizeof text);
    cursor.text("Cursor: ").fixed(f, 1).text("Hz");
    if (mode & 1) {
        // Reads the cursor's height on the analyser's scale, 0 dB at the top and -depth at the
        // bottom: a third of the way down at a depth of 96 is -32 dB.
        const double level = -(cursorY - static_cast<int>(size.top)) * depth / height;
        cursor.text(", ").fixed(level, 0).text("dB");
    }
    int x = 32;
    for (const char* c = text; *c; ++c) x += textFont->drawChar(surface, x, 4, *c, kWhite);

    const std::size_t column = static_cast<std::size_t>(cx);
    if ((mode & 2) && column < graphDb.size()) {
        TextWriter(text, sizeof text).text("Graph: ").fixed(graphDb[column], 2).text(" dB");
        textFont->drawString(surface, width - 110, 4, text, kWhite);
    }
    // Stored levels run from 0 at the bottom to 1 at the top, so 0.75 at a depth of 96 prints as
    // -24 dB.
    if ((mode & 1) && column < analyserLevelL.size() && column < analyserLevelR.size()) {
        TextWriter(text, sizeof text)
            .text("Analyser: ")
            .fixed(-(1.0 - analyserLevelL[column]) * depth, 0)
            .text("dB, ")
            .fixed(-(1.0 - analyserLevelR[column]) * depth, 0)
            .text("dB");
        textFont->drawString(surface, (width - 80) / 2, 4, text, kWhite);
    }
}
