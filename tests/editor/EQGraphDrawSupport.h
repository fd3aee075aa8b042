#pragma once

// Support for the tests of the graph's drawing and analyser: the graph with its inner state
// reachable, drawn with the editor's glyph strip (resource 101) inside a headless frame whose
// background it captures, in front of a real Plug whose analyser rings are filled by processing
// a known signal.

#include "dsp/EQ.h"
#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "platform/kit/CDrawContext.h"
#include "tests/editor/EQGraphTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class ProbeGraph : public EQGraph {
public:
    using EQGraph::analyserLevelL;
    using EQGraph::analyserLevelR;
    using EQGraph::binLevelL;
    using EQGraph::cursorSeen;
    using EQGraph::EQGraph;
    using EQGraph::fftWork;
    using EQGraph::maxFrequency;
    using EQGraph::minFrequency;
    using EQGraph::nyquist;
    using EQGraph::selected;
};

// A display word from the preference indices, as the editor packs it.
struct Display {
    int hidesEq = 0, graph = 0, outline = 0, hideHandles = 0, readout = 0, opacity = 0, depth = 0,
        labels = 0, tilt = 0, smoothing = 0, red = 0, background = 2, scrollbar = 0, analyser = 0;
    std::int32_t word() const {
        return hidesEq | graph << 1 | outline << 3 | hideHandles << 4 | readout << 5 |
               opacity << 7 | depth << 9 | labels << 11 | tilt << 13 | smoothing << 15 | red << 17 |
               background << 18 | scrollbar << 20 | analyser << 21;
    }
};

class DrawFixture : public ::testing::Test {
protected:
    static constexpr int kLeft = 12;
    static constexpr int kTop = 16;
    static constexpr int kWidth = 525;
    static constexpr int kHeight = 249;
    static constexpr int kFrameWidth = kWidth + 24;
    static constexpr int kFrameHeight = kHeight + 32;

    explicit DrawFixture(bool blackBackground = false) {
        globalPrefs().load();
        plug = std::make_unique<GraphPlug>();
        listener.plug = plug.get();
        editor.plug = plug.get();
        frame = std::make_unique<CFrame>(CRect(0, 0, kFrameWidth, kFrameHeight), nullptr, &editor);
        background = new CDIB(kFrameWidth, kFrameHeight);
        // A dark slate panel, lighter at the top, as the editor's page lies behind the graph.
        for (int y = 0; y < kFrameHeight && !blackBackground; ++y)
            for (int x = 0; x < kFrameWidth; ++x) {
                std::uint8_t* p = background->pixels + y * background->stride + 4 * x;
                p[0] = static_cast<std::uint8_t>(46 - y * 14 / kFrameHeight);
                p[1] = static_cast<std::uint8_t>(36 - y * 12 / kFrameHeight);
                p[2] = static_cast<std::uint8_t>(28 - y * 10 / kFrameHeight);
                p[3] = 255;
            }
        frame->setBackground(background);
        graph = new ProbeGraph(CRect(kLeft, kTop, kLeft + kWidth, kTop + kHeight), kGUIEQGraph,
                               &listener, plug.get(), &strip);
        frame->addView(graph);
    }
    ~DrawFixture() override {
        frame.reset();
        background->forget();
        plug.reset();
    }

    // One frame through the kit, into the frame's back buffer; returns the graph's composed frame.
    const CDIB& render() {
        CDrawContext context(frame->getBackBuffer(), kFrameWidth, kFrameHeight,
                             frame->getBackBufferStride());
        graph->draw(&context);
        return *graph->getFrameSurface();
    }
    // Recomputes the grid at the next frame (as the editor does after parameter changes).
    const CDIB& renderFresh() {
        graph->setGridDirty(true);
        return render();
    }

    // Every row bypassed: the engine passes its input unchanged, and every curve is flat.
    void bypassAll() {
        for (int id : {kHPF2Bypass, kHPFBypass, kBand1Bypass, kBand2Bypass, kBand3Bypass,
                       kBand4Bypass, kBand5Bypass, kBand6Bypass, kLPFBypass})
            plug->setParameter(id, 1.0f);
    }
    void bell(int band, float frequencyHz, float gainDb, float q) {
        const int base = band == 1 ? kBand1Bypass : kBand2Bypass + 5 * (band - 2);
        plug->setParameter(base, 0.0f);
        plug->setPlain(base + 1, gainDb);
        plug->setPlain(base + 2, frequencyHz);
        plug->setPlain(base + 3, q);
    }

    // Processes `frames` samples of each signal through the Plug's audio path (both channels).
    // The redesign is forced first: the rate limit would otherwise leave the last settings to the
    // instance timer, which the tests do not run, depending on how fast they were made.
    void process(const std::vector<double>& left, const std::vector<double>& right) {
        plug->parametersChanged(true);
        plug->waitForDesigns();
        std::vector<double> l = left, r = right;
        constexpr int kBlock = 512;
        for (std::size_t at = 0; at < l.size(); at += kBlock) {
            const int n = static_cast<int>(std::min<std::size_t>(kBlock, l.size() - at));
            double* io[2] = {l.data() + at, r.data() + at};
            plug->processDouble(io, io, n, 0.0f);
        }
    }

    static bool samePixels(const CDIB& a, const CDIB& b) {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() && a.pixels &&
               b.pixels &&
               std::memcmp(a.pixels, b.pixels,
                           static_cast<std::size_t>(a.stride) *
                               static_cast<std::size_t>(a.getHeight())) == 0;
    }
    static const std::uint8_t* pixel(const CDIB& s, int x, int y) {
        return s.pixels + y * s.stride + 4 * x;
    }
    // A copy of a surface's pixels, for later comparison.
    static std::vector<std::uint8_t> snapshot(const CDIB& s) {
        return std::vector<std::uint8_t>(s.pixels, s.pixels + s.stride * s.getHeight());
    }

    TempHome home;
    CDIB strip{101};
    std::unique_ptr<GraphPlug> plug;
    RecordingGraphListener listener;
    RecordingGraphEditor editor;
    std::unique_ptr<CFrame> frame;
    CDIB* background = nullptr;
    ProbeGraph* graph = nullptr; // owned by the frame
};
