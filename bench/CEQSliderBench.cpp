// A drag step of the editor's sliders on the real Plug, headless on page 0: the pointer moves
// with the handle held (the kit slider's new value, the editor's listener, the parameter store
// with its redesign request, the fan-out that sets the slider and its value field, the field's
// move beside the handle with the invalidation of where it was), then the frame repaints what
// became dirty. The shift slider's steps cross value 0.5 back and forth, so its field jumps
// from one side of the handle to the other at every step; the vertical sliders' fields move
// along the travel. The plug-in's redesign clock stands still, so the redesign itself is
// left out. Reference in the same loop: a bare setParameter of the same parameter on a Plug
// without an editor.
#include "bench/ScratchHome.h"
#include "editor/CEQSlider.h"
#include "editor/PlugEd.h"
#include "platform/kit/CFrame.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class StillClockPlug : public Plug {
public:
    StillClockPlug() : Plug(nullptr) {}

protected:
    std::int64_t nowMilliseconds() override { return 1000; }
};

CEQSlider* findSlider(PlugEd& editor, std::int32_t tag) {
    for (int i = editor.findControlWithTag(tag, -1); i >= 0; i = editor.findControlWithTag(tag, i))
        if (auto* slider = dynamic_cast<CEQSlider*>(editor.getControl(i))) return slider;
    return nullptr;
}

// Steps of `stepPx` pixels along the travel, forth and back, with the handle held.
void sliderDragSteps(benchmark::State& state, std::int32_t tag, int stepPx) {
    benchsettings::useScratchHome();
    Plug::setEditorFactory(&PlugEd::create);
    auto plug = std::make_unique<StillClockPlug>();
    Plug::setEditorFactory(nullptr);
    auto bare = std::make_unique<StillClockPlug>();
    auto* editor = dynamic_cast<PlugEd*>(plug->getEditor());
    if (editor) editor->open(nullptr);
    CFrame* frame = editor ? editor->getFrame() : nullptr;
    CEQSlider* slider = frame ? findSlider(*editor, tag) : nullptr;
    if (!slider) {
        state.SkipWithError("no slider of that tag on page 0");
        return;
    }
    slider->setLabelMode(CEQSlider::kLabelAlways);
    frame->invalid();
    frame->idle();
    const CRect h = slider->handleRect();
    const CPoint grip((h.left + h.right) / 2, (h.top + h.bottom) / 2);
    frame->dispatchMouseDown(grip, kLButton);
    const bool horizontal = slider->isHorizontal();
    double ms = 0, bareMs = 0;
    int step = 0;
    for (auto _ : state) {
        const int offset = (step++ % 2 == 0) ? stepPx : 0;
        const CPoint at(grip.x + (horizontal ? offset : 0), grip.y - (horizontal ? 0 : offset));
        auto start = Clock::now();
        frame->dispatchMouseMoved(at, kLButton);
        frame->idle();
        ms += msSince(start);
        start = Clock::now();
        bare->setParameter(tag, slider->getValue());
        bareMs += msSince(start);
    }
    frame->dispatchMouseUp(grip, kLButton);
    benchmark::DoNotOptimize(frame->getBackBuffer());
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = ms / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["x_bare"] = bareMs > 0 ? ms / bareMs : 0;
}

// The shift slider's handle starts at 0.5 (its default): one step right crosses half.
void BM_CEQSliderShiftDragStepVsBareSetParameter(benchmark::State& state) {
    sliderDragSteps(state, kFShift, 3);
}

// The scale slider at the page's left edge, its field left of it.
void BM_CEQSliderScaleDragStepVsBareSetParameter(benchmark::State& state) {
    sliderDragSteps(state, kScale, 3);
}

// The output gain slider's rectangle (x 587 .. 605) takes in the graph's last column (the graph
// spans x 63 .. 587), so each of its repaints draws the graph too.
void BM_CEQSliderGainDragStepVsBareSetParameter(benchmark::State& state) {
    sliderDragSteps(state, kGain, 3);
}

} // namespace

BENCHMARK(BM_CEQSliderShiftDragStepVsBareSetParameter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CEQSliderScaleDragStepVsBareSetParameter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CEQSliderGainDragStepVsBareSetParameter)->Unit(benchmark::kMillisecond);
