// The product editor on the real Plug, headless: opening to the first painted frame (cold, with
// the bitmap cache empty as for the first editor of a process, and warm), a page switch through
// the idle rebuild to its painted frame, and a full repaint of page 0. The reference in the same
// loop is a copy of page 0's back buffer (760 x 630 x 4 bytes); the counters give both times and
// their ratio.
#include "bench/ScratchHome.h"
#include "editor/PlugEd.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::unique_ptr<Plug> makeEditorPlug() {
    benchsettings::useScratchHome();
    Plug::setEditorFactory(&PlugEd::create);
    auto plug = std::make_unique<Plug>(nullptr);
    Plug::setEditorFactory(nullptr);
    return plug;
}

PlugEd* editorOf(Plug& plug) {
    return dynamic_cast<PlugEd*>(plug.getEditor());
}

// The copy the other figures are measured against.
class BackBufferCopy {
public:
    BackBufferCopy() : from(kBytes, 7), to(kBytes) {}
    double run() {
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        return msSince(start);
    }

private:
    static constexpr std::size_t kBytes = std::size_t{760} * 630 * 4;
    std::vector<std::uint8_t> from, to;
};

// Opens the editor headless and paints its first frame.
void openToFirstFrame(PlugEd& editor) {
    editor.open(nullptr);
    if (CFrame* frame = editor.getFrame()) frame->idle();
    benchmark::DoNotOptimize(editor.getFrame());
}

void report(benchmark::State& state, double ms, double copyMs) {
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = ms / n;
    state.counters["copy_ms"] = copyMs / n;
    state.counters["x_copy"] = copyMs > 0 ? ms / copyMs : 0;
}

// A new instance for every open: its editor is the only one, so the bitmap cache starts empty
// and the first open decodes every bitmap, as the first editor of a process does.
void BM_PlugEdColdOpenVsCopy(benchmark::State& state) {
    BackBufferCopy copy;
    double ms = 0, copyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Plug> plug = makeEditorPlug();
        PlugEd* editor = editorOf(*plug);
        state.ResumeTiming();
        if (!editor) {
            state.SkipWithError("no editor");
            break;
        }
        const auto start = Clock::now();
        openToFirstFrame(*editor);
        ms += msSince(start);
        copyMs += copy.run();
        state.PauseTiming();
        plug.reset();
        state.ResumeTiming();
    }
    report(state, ms, copyMs);
}

void BM_PlugEdWarmOpenVsCopy(benchmark::State& state) {
    std::unique_ptr<Plug> plug = makeEditorPlug();
    PlugEd* editor = editorOf(*plug);
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    openToFirstFrame(*editor);
    BackBufferCopy copy;
    double ms = 0, copyMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        editor->close();
        openToFirstFrame(*editor);
        ms += msSince(start);
        copyMs += copy.run();
    }
    report(state, ms, copyMs);
}

// Page 0, 1, 2 in turn, each asked for as a page-select zone asks and built and painted by the
// idle pass.
void BM_PlugEdPageSwitchVsCopy(benchmark::State& state) {
    std::unique_ptr<Plug> plug = makeEditorPlug();
    PlugEd* editor = editorOf(*plug);
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    openToFirstFrame(*editor);
    CControl zone(CRect(0, 0, 1, 1), editor, kGUIPageChange);
    BackBufferCopy copy;
    double ms = 0, copyMs = 0;
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % PlugEd::kNumPages;
        const auto start = Clock::now();
        zone.setValue(static_cast<float>(page));
        editor->valueChanged(&zone);
        editor->idle();
        if (CFrame* frame = editor->getFrame()) frame->idle();
        ms += msSince(start);
        copyMs += copy.run();
    }
    if (editor->getBuiltPage() != page) state.SkipWithError("the page did not switch");
    report(state, ms, copyMs);
}

void BM_PlugEdRedrawPage0VsCopy(benchmark::State& state) {
    std::unique_ptr<Plug> plug = makeEditorPlug();
    PlugEd* editor = editorOf(*plug);
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    openToFirstFrame(*editor);
    CFrame* frame = editor->getFrame();
    BackBufferCopy copy;
    double ms = 0, copyMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame->invalid();
        frame->idle();
        benchmark::DoNotOptimize(frame->getBackBuffer());
        ms += msSince(start);
        copyMs += copy.run();
    }
    report(state, ms, copyMs);
}

} // namespace

BENCHMARK(BM_PlugEdColdOpenVsCopy)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PlugEdWarmOpenVsCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlugEdPageSwitchVsCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlugEdRedrawPage0VsCopy)->Unit(benchmark::kMillisecond);
