// The editor's value path on the real Plug, headless on page 0: one drag step of band 1's gain
// knob (the listener, the parameter store, the redesign request, the fan-out to every control of
// the tag, the repaint of what became dirty), and a hover sweep across the nine band sheets, one
// sheet per 10 ms idle tick (hover report, band selection, the sheets' lighting, the graph's grid
// and the repaint). The redesign itself is left out: the plug-in's clock stands still, so every
// request after the first falls into the same time slot and is deferred. The reference in the
// same loop is a bare setParameter of the same value on a plug-in without an editor.
#include "bench/ScratchHome.h"
#include "editor/CEQKnob.h"
#include "editor/EQGraph.h"
#include "editor/PlugEd.h"
#include "platform/kit/CFrame.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <new>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The plug-in whose redesign clock stands still.
class StillPlug : public Plug {
public:
    StillPlug() : Plug(nullptr) {}

protected:
    std::int64_t nowMilliseconds() override { return 1000; }
};

// The editor whose every idle call is a new 10 ms tick.
class TickingEd : public PlugEd {
public:
    using PlugEd::PlugEd;
    static PlugEditorHooks* create(Plug& owner) { return new (std::nothrow) TickingEd(&owner); }

private:
    std::int64_t idleMilliseconds() override { return nowMs += 10; }
    std::int64_t nowMs = 0;
};

struct OpenEditor {
    OpenEditor() {
        benchsettings::useScratchHome();
        Plug::setEditorFactory(&TickingEd::create);
        plug = std::make_unique<StillPlug>();
        Plug::setEditorFactory(nullptr);
        editor = dynamic_cast<PlugEd*>(plug->getEditor());
        if (editor) editor->open(nullptr);
        frame = editor ? editor->getFrame() : nullptr;
        if (frame) frame->idle();
        bare = std::make_unique<StillPlug>();
    }
    std::unique_ptr<StillPlug> plug;
    std::unique_ptr<StillPlug> bare; // no editor
    PlugEd* editor = nullptr;
    CFrame* frame = nullptr;
};

CEQKnob* findKnob(PlugEd& editor, std::int32_t tag) {
    for (int i = editor.findControlWithTag(tag, -1); i >= 0; i = editor.findControlWithTag(tag, i))
        if (auto* knob = dynamic_cast<CEQKnob*>(editor.getControl(i))) return knob;
    return nullptr;
}

void report(benchmark::State& state, double ms, double bareMs) {
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = ms / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["x_bare"] = bareMs > 0 ? ms / bareMs : 0;
}

// One step of a drag: the value the knob computed goes to the editor, and the frame repaints
// what is dirty; with `withIdle` the editor's idle tick follows instead, which also asks the
// graph for its new grid and repaints it with the curves.
void dragSteps(benchmark::State& state, bool withIdle) {
    OpenEditor open;
    CEQKnob* knob = open.editor ? findKnob(*open.editor, kBand1Gain) : nullptr;
    if (!knob || !open.frame) {
        state.SkipWithError("no band 1 gain knob on page 0");
        return;
    }
    double ms = 0, bareMs = 0;
    int step = 0;
    for (auto _ : state) {
        const float value = 0.5f + 0.001f * static_cast<float>(step++ % 200);
        auto start = Clock::now();
        knob->setValue(value);
        open.editor->valueChanged(knob);
        if (withIdle)
            open.editor->idle();
        else
            open.frame->idle();
        ms += msSince(start);
        start = Clock::now();
        open.bare->setParameter(kBand1Gain, value);
        bareMs += msSince(start);
    }
    benchmark::DoNotOptimize(open.frame->getBackBuffer());
    report(state, ms, bareMs);
}

void BM_PlugEdKnobDragStepVsBareSetParameter(benchmark::State& state) {
    dragSteps(state, false);
}

void BM_PlugEdKnobDragStepWithIdleVsBareSetParameter(benchmark::State& state) {
    dragSteps(state, true);
}

// The pointer moves onto the next sheet's first knob, and the idle tick follows; per tick.
void BM_PlugEdHoverSweepTickVsBareSetParameter(benchmark::State& state) {
    OpenEditor open;
    if (!open.frame || !open.editor->getGraph()) {
        state.SkipWithError("no page 0");
        return;
    }
    // The sheets lie side by side from x 61, 58 pixels apart; their first knob 71 .. 101 below
    // the sheets' top at y 365. Sheet i shows section 8, 0, 1 .. 7.
    constexpr int kSheetBands[9] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
    double ms = 0, bareMs = 0;
    int sheet = 0;
    bool selected = true;
    for (auto _ : state) {
        const CPoint at(61 + 58 * sheet + 30, 365 + 86);
        auto start = Clock::now();
        open.frame->dispatchMouseMoved(at, 0);
        open.editor->idle();
        ms += msSince(start);
        selected = selected && open.editor->getGraph()->getSelectedBand() == kSheetBands[sheet];
        start = Clock::now();
        open.bare->setParameter(kBand1Gain, 0.5f + 0.01f * static_cast<float>(sheet));
        bareMs += msSince(start);
        sheet = (sheet + 1) % 9;
    }
    if (!selected) state.SkipWithError("a sheet's knob did not select its band");
    report(state, ms, bareMs);
}

} // namespace

BENCHMARK(BM_PlugEdKnobDragStepVsBareSetParameter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlugEdKnobDragStepWithIdleVsBareSetParameter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlugEdHoverSweepTickVsBareSetParameter)->Unit(benchmark::kMillisecond);
