#pragma once

// Support for the response graph's tests: a real Plug inside a throw-away home, a recording
// listener that applies what it hears to the Plug as the editor does, a recording editor behind
// a headless frame that passes the edit brackets to the Plug, and the graph at 525 x 249 inside
// that frame.

#include "dsp/EQ.h"
#include "editor/EQGraph.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/VSTGUIEditorInterface.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// A filter that answers a fixed magnitude at every frequency, for handles at exact pixels.
class FixedFilter : public EQ {
public:
    void place(float frequencyHz, float fixedMagnitude, int bypassed = 0) {
        frequency = frequencyHz;
        magnitude = fixedMagnitude;
        bypass = bypassed;
    }
    float getAnalogMagnitude(float /*freqHz*/, bool /*ignoreBypass*/) override { return magnitude; }

    float magnitude = 1.0f;
};

// The Plug with the audition preferences reachable; with `fakes` set, the graph sees those
// filters instead of the engine's.
class GraphPlug : public Plug {
public:
    GraphPlug() : Plug(nullptr) {}
    void setPlain(int id, float plain) { setParameter(id, plainToNormalized(id, plain)); }
    EQ* getFilter(int row, int channel) override {
        if (fakes && row >= 0 && row < EQGraph::kHandleCount) return &fakes[row];
        return Plug::getFilter(row, channel);
    }
    using Plug::autoListenBand;
    using Plug::autoListenGainMode;

    FixedFilter* fakes = nullptr;
};

// The graph with its window reachable.
class InteractionGraph : public EQGraph {
public:
    using EQGraph::EQGraph;
    void setWindow(double minHz, double maxHz) {
        minFrequency = minHz;
        maxFrequency = maxHz;
    }
    std::int32_t grab() const { return grabOffset; }
    std::int32_t draggedHandle() const { return dragHandle; }
    bool isShiftLatched() const { return shiftLatch; }
    bool isAlternate() const { return alternate; }
};

// One report: the tag and value the graph held during valueChanged.
struct GraphReport {
    std::int32_t tag;
    float value;
};

// Every report in order; parameter ids are stored into the Plug as the editor's
// setParameterAutomated would.
class RecordingGraphListener : public CControlListener {
public:
    void valueChanged(CControl* control) override {
        const std::int32_t tag = control->getTag();
        const float value = control->getValue();
        reports.push_back({tag, value});
        if (plug && tag >= 0 && tag < kNumParams) plug->setParameterAutomated(tag, value);
    }
    std::int32_t controlModifierClicked(CControl* /*control*/, CButtonState /*buttons*/) override {
        return 0;
    }
    std::vector<GraphReport> with(std::int32_t tag) const {
        std::vector<GraphReport> found;
        for (const GraphReport& r : reports)
            if (r.tag == tag) found.push_back(r);
        return found;
    }

    Plug* plug = nullptr;
    std::vector<GraphReport> reports;
};

// One edit bracket as the frame passed it on.
struct EditEvent {
    bool begin;
    std::int32_t id;
    bool operator==(const EditEvent& other) const { return begin == other.begin && id == other.id; }
};

class RecordingGraphEditor : public VSTGUIEditorInterface {
public:
    void beginEdit(std::int32_t index) override {
        edits.push_back({true, index});
        if (plug) plug->beginEdit(index);
    }
    void endEdit(std::int32_t index) override {
        edits.push_back({false, index});
        if (plug) plug->endEdit(index);
    }
    // Every begun id was ended, in bracket order per id.
    bool balanced() const {
        int open[1024] = {};
        for (const EditEvent& e : edits) {
            if (e.id < 0 || e.id >= 1024) return false;
            open[e.id] += e.begin ? 1 : -1;
            if (open[e.id] < 0) return false;
        }
        for (int n : open)
            if (n != 0) return false;
        return true;
    }

    Plug* plug = nullptr;
    std::vector<EditEvent> edits;
};

class GraphFixture : public ::testing::Test {
public:
    static constexpr int kLeft = 10;
    static constexpr int kTop = 20;
    static constexpr int kWidth = 525;
    static constexpr int kHeight = 249;

protected:

    GraphFixture() {
        globalPrefs().load();
        plug = std::make_unique<GraphPlug>();
        listener.plug = plug.get();
        editor.plug = plug.get();
        frame = std::make_unique<CFrame>(CRect(0, 0, 560, 300), nullptr, &editor);
        graph = new InteractionGraph(CRect(kLeft, kTop, kLeft + kWidth, kTop + kHeight), kGUIEQGraph,
                               &listener, plug.get(), nullptr);
        frame->addView(graph);
    }
    ~GraphFixture() override {
        frame.reset();
        plug.reset();
    }

    // A point given in the graph's own pixels, in the frame's (= the parent's) coordinates.
    static CPoint at(double localX, double localY) {
        return CPoint(static_cast<CCoord>(localX) + kLeft, static_cast<CCoord>(localY) + kTop);
    }
    CPoint handleAt(int handle) const {
        double x = 0.0;
        double y = 0.0;
        graph->handlePosition(handle, x, y);
        return at(x, y);
    }
    void down(const CPoint& p, CButtonState b) {
        CPoint q = p;
        graph->onMouseDown(q, b);
    }
    void move(const CPoint& p, CButtonState b) {
        CPoint q = p;
        graph->onMouseMoved(q, b);
    }
    void up(const CPoint& p, CButtonState b = 0) {
        CPoint q = p;
        graph->onMouseUp(q, b);
    }

    TempHome home;
    std::unique_ptr<GraphPlug> plug;
    RecordingGraphListener listener;
    RecordingGraphEditor editor;
    std::unique_ptr<CFrame> frame;
    InteractionGraph* graph = nullptr; // owned by the frame
};
