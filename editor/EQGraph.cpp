/*
 * Draws and edits an equaliser curve: handles are placed from the engine's filters, and mouse
 * input over them becomes parameter changes. pickHandle chooses the handle under the pointer, a
 * press then starts a drag, a click action or a zoom of the frequency axis, and onMouseMoved
 * passes each move to dragStep or zoomStep. Changes leave through report, which borrows the
 * control's own tag and value for the listener's call, so finishStep or restoreTag must follow.
 * Parameter writes sit between beginEdit and endEdit calls on the frame, and each opened edit has
 * to be closed with the same id.
 */
#include "editor/EQGraph.h"

#include "dsp/EQ.h"
#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/CaptureBackground.h"
#include "platform/kit/CFrame.h"
#include "plugin/Plug.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kFftTableSize = 16384;
constexpr int kFftWorkSize = 8194;
constexpr double kMinAxisHz = 20.0;
constexpr double kPickDistanceSquared = 100.0; // 10 pixels
constexpr int kScrollbarZoneRows = 8;
constexpr float kScrollbarGrab = 16.0f;

// A negative width counts as zero; converted directly to size_t it would become a huge allocation.
std::size_t columnCount(int width) {
    return static_cast<std::size_t>(std::max(width, 0));
}

// The pixels are copied when both sizes agree, which also makes the strides comparable for one
// memcpy. The caller owns the returned surface and gives it up with forget.
CDIB* copySurface(const CDIB* source, int w, int h) {
    CDIB* copy = new CDIB(w, h);
    if (source && source->pixels && copy->pixels && source->getWidth() == copy->getWidth() &&
        source->getHeight() == copy->getHeight())
        std::memcpy(copy->pixels, source->pixels,
                    static_cast<std::size_t>(copy->stride) * static_cast<std::size_t>(h));
    return copy;
}

// Room for a frame's curves and handles: per column a fill and an outline segment per section
// and the sum's segment; per handle the disc's rows and the ring's 32 segments. A frame's
// blends are about 20 000 with nine quiet sections; a run with more is drawn, not replayed.
std::unique_ptr<RecordedLines> makeCurveLines(int width) {
    const std::size_t lines =
        columnCount(width) * (2 * EQGraph::kHandleCount + 1) + EQGraph::kHandleCount * (16 + 32);
    return std::make_unique<RecordedLines>(lines, 12 * lines);
}

// The level memo starts with a not-a-number magnitude and its level, so that its pairs always
// agree.
constexpr std::uint32_t kNoMagnitude = 0xFFFFFFFFu;
float noMagnitudeDb() {
    float m;
    std::memcpy(&m, &kNoMagnitude, sizeof m);
    return EQGraph::magnitudeDb(m);
}
std::size_t curveMemoSize(int width) {
    return columnCount(width) * EQGraph::kHandleCount;
}

} // namespace

// The per-column arrays hold one element per pixel of width as it stands at construction, so code
// that indexes them by column must stay below that width.
EQGraph::EQGraph(const CRect& viewSize, std::int32_t controlTag, CControlListener* controlListener,
                 Plug* plug, CDIB* fontBitmap)
    : nControl(viewSize, controlListener, controlTag), effect(plug), fftTable(kFftTableSize, 0.0),
      fftWork(kFftWorkSize, 0), analyserLevelL(columnCount(width), 0.0),
      analyserLevelR(columnCount(width), 0.0), graphDb(columnCount(width), 0.0), ownTag(controlTag),
      sampleBufferL(kFftSize, 0.0), sampleBufferR(kFftSize, 0.0), binLevelL(kBinCount, 0.0),
      binLevelR(kBinCount, 0.0), binOctaves(kBinCount, 0.0), columnBins(columnCount(width)),
      curveLines(makeCurveLines(width)), curveMagnitudes(curveMemoSize(width), kNoMagnitude),
      curveLevels(curveMemoSize(width), noMagnitudeDb()), columnFrequencies(columnCount(width)) {
    if (fontBitmap) textFont = new BitmapFont(fontBitmap);
    frameSurface = new CDIB(width, height);
}

// A copy has no drag of its own under way: the edits the original opened stay the original's.
EQGraph::EQGraph(const EQGraph& other)
    : nControl(other), nControlMouse(other), effect(other.effect), shiftLatch(other.shiftLatch),
      dragButtons(other.dragButtons), handleCount(other.handleCount), analyserOn(other.analyserOn),
      gridDirty(other.gridDirty), range(other.range), fftTable(other.fftTable),
      fftWork(other.fftWork), minFrequency(other.minFrequency), maxFrequency(other.maxFrequency),
      analyserLevelL(other.analyserLevelL), analyserLevelR(other.analyserLevelR),
      graphDb(other.graphDb), decay(other.decay), nyquist(other.nyquist),
      lastNyquist(other.lastNyquist), depth(other.depth), dbLineCount(other.dbLineCount),
      grabOffset(other.grabOffset), ownTag(other.ownTag), hoverTag(other.hoverTag),
      displayFlags(other.displayFlags), selected(other.selected), lastX(other.lastX),
      lastY(other.lastY), dragTable(other.dragTable), alternate(other.alternate),
      lastGain(other.lastGain), cursorX(other.cursorX), cursorY(other.cursorY),
      cursorSeen(other.cursorSeen), sampleBufferL(kFftSize, 0.0), sampleBufferR(kFftSize, 0.0),
      binLevelL(kBinCount, 0.0), binLevelR(kBinCount, 0.0), binOctaves(kBinCount, 0.0),
      columnBins(columnCount(width)), curveLines(makeCurveLines(width)),
      curveMagnitudes(curveMemoSize(width), kNoMagnitude),
      curveLevels(curveMemoSize(width), noMagnitudeDb()), columnFrequencies(columnCount(width)) {
    // The source may be copied while report has its tag set to a parameter's id; the copy starts
    // from its own tag.
    tag = ownTag;
    if (other.textFont) textFont = new BitmapFont(*other.textFont);
    frameSurface = copySurface(other.frameSurface, width, height);
}

EQGraph::~EQGraph() {
    delete textFont;
    // The surface is reference counted and is released with forget, whereas the font is a plain
    // object owned by this view.
    frameSurface->forget();
}

bool EQGraph::attached(CView* parent) {
    CControl::attached(parent);
    captureBackground(this, backgroundSurface, nullptr, nullptr);
    return true;
}

bool EQGraph::isTypeOf(const char* type) const {
    return std::strcmp(type, "EQGraph") == 0 || CControl::isTypeOf(type);
}

CView* EQGraph::newCopy() const {
    return new EQGraph(*this);
}

// Mapping

double EQGraph::frequencyToX(double frequencyHz) const {
    // Logarithmic axis: with 20 to 20000 Hz over 600 pixels, 200 Hz is one of three decades up and
    // lands at x = 200. The division needs maxFrequency above minFrequency, which the octave kept
    // by applyZoomLimits provides.
    return std::log(frequencyHz / minFrequency) / std::log(maxFrequency / minFrequency) *
           static_cast<double>(width);
}

double EQGraph::xToFrequency(double x) const {
    return minFrequency *
           std::exp(std::log(maxFrequency / minFrequency) * x / static_cast<double>(width));
}

double EQGraph::levelToY(double dB) const {
    // Zero dB is the middle and the full height spans twice the range. With range 12 and height
    // 240, +6 dB gives 60, +12 gives 0 and -12 gives 240.
    return (0.5 - dB / (2.0 * static_cast<double>(range))) * static_cast<double>(height);
}

// Gives the handle's place in view coordinates, without size.left and size.top. When there is no
// filter it returns false and leaves x and y untouched.
bool EQGraph::handlePosition(int handle, double& x, double& y) const {
    EQ* filter = filterOf(handle);
    if (!filter) return false;
    const float frequency = filter->getFrequency();
    const float magnitude = filter->getAnalogMagnitude(frequency, true);
    // NaN fails the comparison and takes the floor as well.
    const double level = 20.0 * std::log10(magnitude > 1e-6f ? magnitude : 1e-6);
    double hx = frequencyToX(frequency);
    double hy = levelToY(level);
    // A frequency of zero makes the logarithm minus infinity, which goes to the left edge, as does
    // a not-a-number because it fails the comparison; plus infinity goes to the last column.
    if (!std::isfinite(hx)) hx = hx > 0.0 ? static_cast<double>(width - 1) : 0.0;
    if (!std::isfinite(hy)) hy = hy > 0.0 ? static_cast<double>(height) : 0.0;
    // A handle outside the zoomed axis stays at the edge, where it can still be picked. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    x = std::clamp(hx, 0.0, static_cast<double>(std::max(width - 1, 0)));
    y = std::clamp(hy, 0.0, static_cast<double>(height));
    return true;
}

// The bar covers 20 Hz to nyquist whatever the zoom is. With nyquist 20480 and width 604, 640 Hz
// is five of ten octaves up: 300 + 2.5 = 302.5.
float EQGraph::scrollbarPosition(float frequencyHz) const {
    return std::log(frequencyHz / 20.0f) * static_cast<float>(width - 4) /
               std::log(nyquist / 20.0f) +
           2.5f;
}

float EQGraph::scrollbarFrequency(float x) const {
    return 20.0f * std::exp(std::log(nyquist / 20.0f) * x / static_cast<float>(width));
}

// A rate that leaves no octave above 20 Hz (or none at all) is not taken: the axis keeps the
// last usable one.
void EQGraph::trackSampleRate() {
    if (!effect) return;
    const float half = effect->getSampleRate() * 0.5f;
    // The comparison is written negated so that a not-a-number rate is refused too. A half rate of
    // 40 Hz is the lowest one taken.
    if (half == lastNyquist || !(half >= 2.0f * static_cast<float>(kMinAxisHz)) ||
        !std::isfinite(half))
        return;
    lastNyquist = half;
    nyquist = half;
    // A new rate opens the upper end of the zoom to the new limit; the lower end stays unless
    // applyZoomLimits has to move it.
    maxFrequency = half;
    applyZoomLimits(half);
    gridDirty = true;
}

// The outer bounds come first, then the octave between the ends. With upper 24000, a view of 15000
// to 30000 Hz becomes 15000 to 24000 and then 12000 to 24000.
void EQGraph::applyZoomLimits(double upper) {
    if (minFrequency < kMinAxisHz) minFrequency = kMinAxisHz;
    if (maxFrequency > upper) maxFrequency = upper;
    if (minFrequency > maxFrequency * 0.5) minFrequency = maxFrequency * 0.5;
    if (minFrequency * 2.0 > maxFrequency) maxFrequency = minFrequency * 2.0;
}

// Handles outside the range, -1 included, give null, so callers can pass a handle that may be
// unset and test the result.
EQ* EQGraph::filterOf(int handle) const {
    if (!effect || handle < 0 || handle >= handleCount) return nullptr;
    return effect->getFilter(handle, 0);
}

// Reports

void EQGraph::report(std::int32_t id, float v, bool clamp) {
    // Tag and value are both set before the call because the listener reads them from this
    // control. The tag stays at id afterwards, which lets several reports follow each other before
    // one finishStep or restoreTag.
    value = v;
    if (clamp) bounceValue();
    tag = id;
    if (listener) listener->valueChanged(this);
}

// Ends a series of reports with one more notification under the control's own tag; restoreTag does
// the same without telling the listener.
void EQGraph::finishStep() {
    tag = ownTag;
    setDirty(true);
    if (listener) listener->valueChanged(this);
}

void EQGraph::restoreTag() {
    tag = ownTag;
    setDirty(true);
}

void EQGraph::frameBeginEdit(std::int32_t id) {
    if (CFrame* frame = getFrame()) frame->beginEdit(id);
}

void EQGraph::frameEndEdit(std::int32_t id) {
    if (CFrame* frame = getFrame()) frame->endEdit(id);
}

// Hover

void EQGraph::pickHandle(const CPoint& where) {
    trackSampleRate();
    const std::int32_t previous = selected;
    selected = -1;
    // These readouts depend on the pointer, so a move needs a redraw even when the picked handle
    // stays the same.
    if ((displayFlags & kReadoutGraph) || ((displayFlags & kReadoutAnalyser) && analyserOn))
        setDirty(true);
    const bool handlesHidden =
        (analyserOn && (displayFlags & kAnalyserHidesEQ)) || (displayFlags & kHideHandles);
    if (!handlesHidden) {
        double best = kPickDistanceSquared;
        for (int i = 0; i < handleCount; ++i) {
            double hx = 0.0;
            double hy = 0.0;
            if (!handlePosition(i, hx, hy)) continue;
            const double px = hx + size.left;
            const double py = hy + size.top;
            const double d2 = (py - where.y) * (py - where.y) + (px - where.x) * (px - where.x);
            // Squared distances save the root. The strict comparison leaves out a handle exactly
            // 10 pixels away and lets the lower index win a tie.
            if (d2 < best) {
                selected = i;
                best = d2;
                // Remembers how far the handle lies from the pointer: a handle at 103 grabbed at
                // 100 gives 3. dragStep adds it back so the handle does not jump to the pointer.
                grabOffset = static_cast<std::int32_t>(px - where.x);
            }
        }
    }
    if (selected != previous) {
        // The band number goes out as it is (-1 for none): it is no normalised value.
        const float own = value;
        report(hoverTag, static_cast<float>(selected), false);
        value = own;
        restoreTag();
    }
}

void EQGraph::selectBand(int band) {
    // The selection is frozen during a drag because dragStep may restart the drag through
    // beginDrag, which takes its handle from selected.
    if (!dragging) selected = band >= 0 && band < handleCount ? band : -1;
    setDirty(true);
}

void EQGraph::setGridDirty(bool state) {
    gridDirty = state;
    setDirty(state);
}

// Press and release

CMouseEventResult EQGraph::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (dragging) return kMouseEventHandled;
    if (!(buttons & (kLButton | kRButton | kAlt))) return kMouseEventNotHandled;
    // Picking again here makes the selection fit this press, whatever an earlier move or
    // selectBand left in it.
    pickHandle(where);
    const int localX = where.x - size.left;
    const int localY = where.y - size.top;
    // A handle under the pointer goes before the scroll bar, which takes presses in the bottom 8
    // rows: with height 300, from localY 292 on.
    if (selected == -1 && localY >= height - kScrollbarZoneRows && (displayFlags & kScrollbar)) {
        const auto dx = static_cast<float>(localX);
        const float a = scrollbarPosition(static_cast<float>(minFrequency));
        const float b = scrollbarPosition(static_cast<float>(maxFrequency));
        // The lower end is tested first and wins where both are in reach. With ends at 100 and
        // 110, a press at 108 takes the lower one.
        if (std::fabs(dx - a) < kScrollbarGrab)
            scrollMode = 1;
        else if (std::fabs(dx - b) < kScrollbarGrab)
            scrollMode = 2;
        else if (a < dx && dx < b)
            scrollMode = 3;
        if (scrollMode != 0) {
            showMouse(false, false);
            // The press itself counts as the first step, so the grabbed end goes to the pointer at
            // once.
            return onMouseMoved(where, buttons);
        }
    }
    if (selected == -1) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (buttons & (kControl | kDoubleClick)) return clickHandle(buttons);
    // Cleared once per press and not in beginDrag, so the latch outlives the restart that dragStep
    // makes when the buttons change.
    shiftLatch = false;
    beginDrag(where, buttons);
    showMouse(false, false);
    return onMouseMoved(where, buttons);
}

// Toggles work in plain units, so a host's in-between value flips as well; every write has its
// own edit bracket, so the host and the undo history see it.
CMouseEventResult EQGraph::clickHandle(CButtonState buttons) {
    // Kept in a local because report calls the listener, and selectBand may change selected while
    // no drag is under way.
    const int h = selected;
    if (buttons & kAlt) {
        const std::int32_t ids[4] = {kGraphDragParams[h][0], kGraphDragParams[h][1],
                                     kGraphAltDragParams[h][0], kGraphAltDragParams[h][1]};
        for (const std::int32_t id : ids) {
            // Id 0 marks an empty slot in the parameter tables; here and in the drag code such
            // slots are skipped.
            if (id == 0) continue;
            frameBeginEdit(id);
            report(id, effect ? effect->getParameterDefault(id) : 0.0f);
            frameEndEdit(id);
        }
    } else {
        const std::int32_t id = kGraphClickParams[h][(buttons & kShift) ? 1 : 0];
        if (id == 0) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        const float plain = effect ? effect->getPlainValue(id) : 0.0f;
        const float toggled =
            effect ? effect->plainToNormalized(id, plain == 0.0f ? 1.0f : 0.0f) : 0.0f;
        frameBeginEdit(id);
        report(id, toggled);
        frameEndEdit(id);
    }
    restoreTag();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult EQGraph::onMouseUp(CPoint& where, const CButtonState& buttons) {
    // A zoom or a click action opened no drag edits, so there is nothing to end for them.
    if (dragging) endDrag(where, buttons);
    showMouse(true, false);
    selected = -1;
    scrollMode = 0;
    setDirty(true);
    return kMouseEventHandled;
}

// Drags

void EQGraph::beginDrag(const CPoint& where, CButtonState buttons) {
    alternate = (buttons & (kRButton | kShift | kAlt)) != 0;
    dragTable = alternate ? kGraphAltDragParams : kGraphDragParams;
    CFrame* frame = getFrame();
    if (frame && frame->getFocusView() != this) frame->setFocusView(this);
    // The drag keeps its own handle apart from selected, so endDrag closes the edits of the handle
    // that opened them.
    dragHandle = selected >= 0 && selected < handleCount ? selected : -1;
    if (dragHandle >= 0) {
        const std::int32_t x = dragTable[dragHandle][0];
        const std::int32_t y = dragTable[dragHandle][1];
        if (x != 0) frameBeginEdit(x);
        // When both axes drive the same parameter, one edit is opened for it; endDrag tests the
        // same condition to keep the pairs matched.
        if (y != 0 && y != x) frameBeginEdit(y);
    }
    lastX = where.x;
    lastY = where.y;
    // A band starts from its gain parameter: while it is auditioned its engine row plays at an
    // audition gain that is not the band's.
    if (isBand(dragHandle) && effect) {
        // The gain table has no entry for handle 0, so handle 1 reads element 0.
        const int gainId = kBandGainParams[dragHandle - 1];
        lastGain = effect->normalizedToPlain(gainId, effect->getParameter(gainId));
    } else if (EQ* filter = filterOf(dragHandle)) {
        lastGain = filter->getGain();
    }
    dragging = true;
    dragButtons = buttons;
}

void EQGraph::endDrag(const CPoint& /*where*/, CButtonState /*buttons*/) {
    dragging = false;
    if (dragHandle < 0) return;
    // dragTable must still be the one beginDrag chose, which is why dragStep ends the old drag
    // before starting the next.
    const std::int32_t x = dragTable[dragHandle][0];
    const std::int32_t y = dragTable[dragHandle][1];
    if (x != 0) frameEndEdit(x);
    if (y != 0 && y != x) frameEndEdit(y);
    dragHandle = -1;
}

CMouseEventResult EQGraph::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    cursorX = where.x;
    cursorY = where.y;
    cursorSeen = true;
    if (!(buttons & (kLButton | kRButton))) {
        pickHandle(where);
        return kMouseEventHandled;
    }
    // Zooming is tested before dragging because it runs with dragging false and would otherwise be
    // taken for a hover.
    if (scrollMode != 0) {
        zoomStep(where.x - size.left);
        return kMouseEventHandled;
    }
    // Buttons held over the graph without a drag of its own (the press went elsewhere or was
    // a click action): a hover.
    if (!dragging) {
        pickHandle(where);
        return kMouseEventHandled;
    }
    dragStep(where, buttons);
    return kMouseEventHandled;
}

void EQGraph::dragStep(const CPoint& where, CButtonState buttons) {
    // A button or modifier changed in mid-drag can select the other parameter table. The old edits
    // are closed and new ones opened, and since beginDrag also resets the last position, the
    // relative moves of this step are zero.
    if (buttons != dragButtons) {
        endDrag(where, buttons);
        beginDrag(where, buttons);
    }
    const int h = dragHandle;
    if (h < 0 || !effect) {
        finishStep();
        return;
    }
    // With -1, alternate drags to the right or upwards raise the parameter; +1 reverses both
    // directions.
    const float s = isBand(h) && (displayFlags & kInvertedQ) ? 1.0f : -1.0f;
    trackSampleRate();
    const auto w = static_cast<float>(width);
    const auto hgt = static_cast<float>(height);
    const double localX = static_cast<double>(where.x - size.left + grabOffset);
    const double f = std::clamp(xToFrequency(localX), minFrequency, maxFrequency);
    // Uses the scale of levelToY so the handle keeps up with the pointer: 25 pixels up with height
    // 300 and range 12 adds 25 / 300 * 24 = 2 dB.
    const float g = lastGain + static_cast<float>(lastY - where.y) / hgt * 2.0f * range;
    // Shift also selects the alternate table, so the latch takes effect once Shift is released:
    // the drag returns to the normal table but leaves the frequency alone until the next press.
    shiftLatch = shiftLatch || (buttons & kShift);
    const std::int32_t xId = dragTable[h][0];
    const std::int32_t yId = dragTable[h][1];
    if (alternate) {
        if (xId != 0)
            report(xId,
                   effect->getParameter(xId) - static_cast<float>(where.x - lastX) * s * 1.5f / w);
        if (yId != 0)
            report(yId, effect->getParameter(yId) +
                            static_cast<float>(where.y - lastY) * s * 1.5f / hgt);
    } else {
        if (!shiftLatch && xId != 0)
            report(xId, effect->plainToNormalized(xId, static_cast<float>(f)));
        if (yId != 0) {
            if (isBand(h))
                report(yId, effect->plainToNormalized(yId, g));
            else
                report(yId, effect->getParameter(yId) - static_cast<float>(where.y - lastY) / hgt);
        }
    }
    finishStep();
    lastX = where.x;
    lastY = where.y;
    // The unclamped gain is carried on, so a pointer dragged past the parameter's limit has to
    // come back the same way before the value moves again.
    lastGain = g;
}

// Zoom

void EQGraph::zoomStep(int localX) {
    const float n = nyquist;
    // Maps the pointer onto 20 Hz to nyquist, independent of the current zoom. With nyquist 20480
    // and width 600, localX 300 gives 640 Hz.
    const float f = 20.0f * std::exp(std::log(n / 20.0f) * static_cast<float>(localX) /
                                     static_cast<float>(width));
    if (scrollMode == 1) {
        minFrequency = f;
        if (minFrequency > maxFrequency * 0.5) minFrequency = maxFrequency * 0.5;
    } else if (scrollMode == 2) {
        maxFrequency = f;
        // The dragged end gives way and the other stays put. Without this step applyZoomLimits
        // would restore the octave by pulling the lower end down.
        if (minFrequency * 2.0 > maxFrequency) maxFrequency = minFrequency * 2.0;
    } else if (scrollMode == 3) {
        // Moves the view with its width in octaves unchanged, r being the ratio from the centre to
        // either end. A view of 100 to 6400 Hz has r = 8; dragged to 4000 with nyquist 20480, the
        // centre stops at 2560 and the view becomes 320 to 20480.
        const double r = std::sqrt(maxFrequency / minFrequency);
        double c = f;
        if (r * c > n) c = n / r;
        if (r * kMinAxisHz > c) c = r * kMinAxisHz;
        maxFrequency = r * c;
        minFrequency = c / r;
    }
    applyZoomLimits(n);
    gridDirty = true;
    setDirty(true);
}

// Wheel

// A turn during a handle or zoom drag is ignored: it would open and close edits of its own in
// the middle of the drag's.
bool EQGraph::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    if (dragging || scrollMode != 0) return true;
    pickHandle(where);
    if (selected == -1) return true;
    const int h = selected;
    const std::int32_t id = kGraphWheelParams[h];
    if (id == 0 || !effect) return true;
    const float s = isBand(h) ? ((displayFlags & kInvertedQ) ? 1.0f : -1.0f) : 1.0f;
    const float k = (buttons & kShift) ? 0.1f : 1.0f;
    CFrame* frame = getFrame();
    if (frame && frame->getFocusView() != this) frame->setFocusView(this);
    // Set for the length of the edit so that a selectBand or another wheel turn coming from the
    // listener's call cannot change the handle or open a second edit.
    dragging = true;
    frameBeginEdit(id);
    report(id, effect->getParameter(id) +
                   distance * s * k * wheelInc * 1.5f / static_cast<float>(height));
    // The closing notification comes before the edit ends, so it still falls inside the bracket.
    finishStep();
    frameEndEdit(id);
    dragging = false;
    return true;
}

// Scroll bar

void EQGraph::drawScrollbar(CDIB& surface) {
    const float l = std::log(nyquist / 20.0f);
    // The 5 pixels held back leave room for the 3-pixel end marks: with width 605 an upper end at
    // nyquist starts at 600 and its mark reaches 603.
    const auto span = static_cast<float>(width - 5);
    const float a = std::floor(std::log(static_cast<float>(minFrequency) / 20.0f) / l * span);
    const float b = std::floor(std::log(static_cast<float>(maxFrequency) / 20.0f) / l * span);
    const auto bottom = static_cast<float>(height);
    for (int k = 0; k < 3; ++k) {
        // The half pixel puts each line on the centre of a row; with height 300 the marks take
        // 299.5, 298.5 and 297.5.
        const float y = bottom - 0.5f - static_cast<float>(k);
        surface.drawThickLine(a, y, a + 3.0f, y, 1.0f, 255, 255, 255, 0.5f);
        surface.drawThickLine(b, y, b + 3.0f, y, 1.0f, 255, 255, 255, 0.5f);
    }
    // Joins the two marks along their middle row, starting where the left one ends and stopping
    // where the right one begins, so no part is drawn twice.
    surface.drawThickLine(a + 3.0f, bottom - 1.5f, b, bottom - 1.5f, 1.0f, 255, 255, 255, 0.5f);
}
