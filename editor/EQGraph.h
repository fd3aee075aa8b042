#pragma once

#include "gui/RecordedLines.h"
#include "gui/nControl.h"
#include "gui/nControlMouse.h"
#include "plugin/ParamIds.h"

#include <cstdint>
#include <memory>
#include <vector>

class BitmapFont;
class CDIB;
class EQ;
class Plug;

// The response graph of the editor's first two pages: the frequency response of the nine filter
// sections with one draggable handle each, their sum, cursor readouts, a zoom scroll bar and the
// spectrum analyser of the plug-in's analyser rings. Parameters are written only through the
// listener: for each write the graph takes the parameter's id as its tag and the new normalised
// value as its value and calls valueChanged, then takes its own tag back. Handle i is section i:
// 0 high-pass, 1 to 6 the bands, 7 low-pass, 8 second high-pass (channel 0 of filter row i).
//
// EQGraph.cpp holds construction, the mapping between values and pixels, the hit test, mouse,
// wheel and zoom; EQGraphDraw.cpp the frame, grid, curves, handles and readouts;
// EQGraphAnalyser.cpp the analysis and display of the analyser rings.
//
// Threads: the UI thread only. The filters and analyser rings it reads are written by the audio
// thread at the same time, without a lock.
class EQGraph : public nControl, public nControlMouse {
public:
    static constexpr int kHandleCount = 9;
    static constexpr int kFftSize = 8192;
    static constexpr int kBinCount = kFftSize / 2 + 1; // 4097: bin levels, one past the last bin

    // Per handle: x and y ids of a normal drag, of an alternate drag (right button, Shift or
    // Alt), the click ids (plain, with Shift) and the wheel id. 0: no parameter.
    static constexpr std::int32_t kGraphDragParams[kHandleCount][2] = {
        {kHPFFrequency, kHPFResonance}, {kBand1Frequency, kBand1Gain},
        {kBand2Frequency, kBand2Gain},  {kBand3Frequency, kBand3Gain},
        {kBand4Frequency, kBand4Gain},  {kBand5Frequency, kBand5Gain},
        {kBand6Frequency, kBand6Gain},  {kLPFFrequency, kLPFResonance},
        {kHPF2Frequency, kHPF2Order}};
    static constexpr std::int32_t kGraphAltDragParams[kHandleCount][2] = {
        {0, kHPFOrder},         {kBand1Q, kBand1Shift}, {kBand2Q, kBand2Q},
        {kBand3Q, kBand3Q},     {kBand4Q, kBand4Q},     {kBand5Q, kBand5Q},
        {kBand6Q, kBand6Shift}, {0, kLPFOrder},         {0, 0}};
    static constexpr std::int32_t kGraphClickParams[kHandleCount][2] = {{kHPFBypass, 0},
                                                                        {kBand1Bypass, kBand1Type},
                                                                        {kBand2Bypass, kBand2Type},
                                                                        {kBand3Bypass, kBand3Type},
                                                                        {kBand4Bypass, kBand4Type},
                                                                        {kBand5Bypass, kBand5Type},
                                                                        {kBand6Bypass, kBand6Type},
                                                                        {kLPFBypass, 0},
                                                                        {kHPF2Bypass, 0}};
    static constexpr std::int32_t kGraphWheelParams[kHandleCount] = {
        kHPFResonance, kBand1Q, kBand2Q, kBand3Q, kBand4Q, kBand5Q, kBand6Q, kLPFFrequency, 0};

    // Fields of the display word.
    enum DisplayFlag : std::int32_t {
        kAnalyserHidesEQ = 1 << 0,
        kHideBandCurves = 1 << 1, // "Graph Display" Total or Off
        kHideSumCurve = 1 << 2,   // "Graph Display" Bands or Off
        kOutlineBands = 1 << 3,
        kHideHandles = 1 << 4,
        kReadoutAnalyser = 1 << 5,
        kReadoutGraph = 1 << 6,
        kInvertedQ = 1 << 12,
        kScrollbar = 1 << 20,
    };

    // The font strip is not owned (the bitmap cache keeps it); a null strip draws no text.
    EQGraph(const CRect& viewSize, std::int32_t controlTag, CControlListener* controlListener,
            Plug* plug, CDIB* fontBitmap);
    EQGraph(const EQGraph& other);
    EQGraph& operator=(const EQGraph&) = delete;
    ~EQGraph() override;

    // Kit operations.
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    using CView::onWheel;
    bool attached(CView* parent) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

    // Hover hit test: the nearest handle within 10 pixels becomes `selected`; a change is
    // reported under hoverTag.
    virtual void pickHandle(const CPoint& where);
    virtual void beginDrag(const CPoint& where, CButtonState buttons);
    virtual void endDrag(const CPoint& where, CButtonState buttons);
    // The band another control reports under kGUISelectedBand; ignored while a drag lasts.
    virtual void selectBand(int band);
    virtual int getSelectedBand() const { return selected; }
    virtual void setAnalyserOn(bool on) { analyserOn = on; }
    virtual bool isAnalyserOn() const { return analyserOn; }
    virtual void setAnalyserDecay(double factor) { decay = factor; }
    virtual void setDisplayFlags(std::int32_t flags) { displayFlags = flags; }
    virtual void setGridDirty(bool state);

    // The vertical range rule: |dB| rounded up to 3, 6 or a multiple of 6.
    static float roundUpDbRange(float dB);
    // A curve's level of a magnitude: 20 log10, the magnitude floored at 1e-6 (-120 dB), so that
    // a notch on a column or an exact 0 never reaches the logarithm.
    static float magnitudeDb(float magnitude);

    // Mapping between values and local pixels (the graph's top-left corner is 0, 0).
    double frequencyToX(double frequencyHz) const;
    double xToFrequency(double x) const;
    double levelToY(double dB) const;
    // Handle i's local position: at its section's frequency and own level, clamped to
    // 0 .. width - 1 and 0 .. height. False (and nothing written) when the row has no filter.
    bool handlePosition(int handle, double& x, double& y) const;
    // The scroll bar's span 20 Hz .. nyquist: a frequency's position, a local x's frequency.
    float scrollbarPosition(float frequencyHz) const;
    float scrollbarFrequency(float x) const;
    // Half the sample rate to the axis: a change moves the right end there, and the zoom
    // limits apply again.
    void trackSampleRate();

    // Steps of a frame (EQGraphDraw.cpp, EQGraphAnalyser.cpp; drawScrollbar in EQGraph.cpp).
    void recomputeGrid();
    void drawGrid(CDIB& surface);
    void drawCurves(CDIB& surface);
    void drawHandle(CDIB& surface, float x, float y, int radius, int red, int green, int blue,
                    float opacity);
    void drawReadout(CDIB& surface, int mode);
    void drawAnalyser(CDIB& surface);
    void updateAnalyser();
    void drawScrollbar(CDIB& surface);

    // State, for the editor and the tests.
    double getMinFrequency() const { return minFrequency; }
    double getMaxFrequency() const { return maxFrequency; }
    float getRange() const { return range; }
    float getNyquist() const { return nyquist; }
    std::int32_t getScrollMode() const { return scrollMode; }
    std::int32_t getDisplayFlags() const { return displayFlags; }
    bool isDragging() const { return dragging; }
    bool isGridDirty() const { return gridDirty; }
    double getDecay() const { return decay; }
    double getDepth() const { return depth; }
    std::int32_t getDbLineCount() const { return dbLineCount; }
    const double* getAnalyserLevels(int channel) const {
        return channel == 0 ? analyserLevelL.data() : analyserLevelR.data();
    }
    const double* getGraphDb() const { return graphDb.data(); }
    CDIB* getFrameSurface() const { return frameSurface; }
    BitmapFont* getTextFont() const { return textFont; }

protected:
    // The report protocol: value v (clamped to 0 .. 1 unless `clamp` is false) under id to the
    // listener; the graph's own tag and value are not restored here.
    void report(std::int32_t id, float v, bool clamp = true);
    // After a drag or wheel step: own tag back, dirty, and the last value once more under it.
    void finishStep();
    // After a click action or a selection change: own tag back and dirty.
    void restoreTag();
    // A click action on a handle (toggle or reset), each id written inside its own edit bracket.
    CMouseEventResult clickHandle(CButtonState buttons);
    void zoomStep(int localX);
    void applyZoomLimits(double upper);
    void dragStep(const CPoint& where, CButtonState buttons);
    bool isBand(int handle) const { return handle >= 1 && handle <= 6; }
    EQ* filterOf(int handle) const;
    void frameBeginEdit(std::int32_t id);
    void frameEndEdit(std::int32_t id);

    Plug* effect;
    bool dragging = false;
    bool shiftLatch = false;
    std::int32_t dragButtons = 0;
    std::int32_t handleCount = kHandleCount;
    bool analyserOn = false;
    bool gridDirty = true;
    float range = 18.0f;
    std::vector<double> fftTable; // 16384
    std::vector<int> fftWork;     // 8194, fftWork[0] == 0: not built yet
    double minFrequency = 20.0;
    double maxFrequency = 22050.0;
    std::int32_t scrollMode = 0;
    std::vector<double> analyserLevelL; // width entries each
    std::vector<double> analyserLevelR;
    std::vector<double> graphDb;
    double decay = 0.8;
    float nyquist = 22050.0f;
    float lastNyquist = 0.0f;
    double depth = 96.0;
    std::int32_t dbLineCount = 0;
    std::int32_t grabOffset = 0;
    BitmapFont* textFont = nullptr; // owned; null without a font strip
    std::int32_t ownTag;
    std::int32_t hoverTag = kGUISelectedBand;
    std::int32_t displayFlags = 0;
    std::int32_t selected = -1;
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;
    const std::int32_t (*dragTable)[2] = kGraphDragParams;
    bool alternate = false;
    float lastGain = 0.0f;
    std::int32_t dragHandle = -1; // the handle whose edits beginDrag opened
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    bool cursorSeen = false;      // no cursor readout before the first pointer move
    CDIB* frameSurface = nullptr; // owned, width x height

    // The analysis works in these, so a frame allocates nothing.
    std::vector<double> sampleBufferL; // kFftSize each
    std::vector<double> sampleBufferR;
    std::vector<double> binLevelL; // kBinCount each
    std::vector<double> binLevelR;
    // Kept between frames: each bin's octaves about 1 kHz at binOctavesNyquist, and each
    // column's bin position with the half-column span either side for the zoom and rate in
    // columnBinsKey (minimum, maximum frequency, nyquist).
    struct ColumnBins {
        double u, low, high;
    };
    std::vector<double> binOctaves; // kBinCount
    float binOctavesNyquist = -1.0f;
    std::vector<ColumnBins> columnBins; // one per column
    double columnBinsKey[3] = {-1.0, -1.0, -1.0};

    // The curves and handles of a frame, replayed while they stay the same (over an analyser
    // that moves under them every frame); see drawCurves.
    std::unique_ptr<RecordedLines> curveLines;
    // Each section's magnitude (its bits) at each column in the last frame and its level in dB:
    // the logarithm is taken again only for a magnitude that changed.
    std::vector<std::uint32_t> curveMagnitudes; // kHandleCount x width
    std::vector<float> curveLevels;
    std::vector<float> columnFrequencies; // each column's frequency in this frame
    // Section `section`'s level at column x from its magnitude there, into the memo.
    void keepLevel(int section, int x, float magnitude);
    bool recordingCurves = false;
    // drawThickLine, through curveLines while drawCurves records.
    void thickLine(CDIB& surface, float x0, float y0, float x1, float y1, float lineWidth, int red,
                   int green, int blue, float opacity);

public:
    // Whether the last frame's curves were replayed, and the blends on record (tests, bench).
    bool curvesReplayed() const { return curveLines->replayed(); }
    std::size_t curveBlendCount() const { return curveLines->blendCount(); }
    std::size_t curveLinesReplayed() const { return curveLines->replayedLines(); }
};
