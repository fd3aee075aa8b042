// The editor in a real X11 window on a private Xvfb, timed as a host sees it, beside a copy of
// the back buffer in the same run:
// - through the loaded module (createView, attached to the host's window, the host's run loop
//   driven here): open to first frame, cold (the first editor of the process: every bitmap is
//   decoded) and warm; a page switch from the XTest click on a page-select zone until the new
//   page is on the screen; the UI thread's share of a core while the view is open and idle with
//   audio running (meters moving), with the analyser off and on;
// - the same editor built in this program on a real Plug in a window of its own: a full redraw
//   of page 0 with its blit, and the blit alone.
// "On the screen" is read back from the server: a probe row of the plug-in's window equals the
// same row of the page rendered headless here.
#include "bench/window/ModuleWindowHost.h"

#include "editor/PlugEd.h"
#include "platform/kit/CFrame.h"
#include "platform/x11/X11FrameWindow.h"
#include "tests/module/window/HeadlessEditor.h"
#include "tests/platform/x11/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 760;
constexpr int kHeights[3] = {630, 472, 329};

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void BM_WindowBackBufferCopy(benchmark::State& state) {
    CFrame frame(CRect(0, 0, kWidth, kHeights[0]), nullptr, nullptr);
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(kWidth) * kHeights[0] * 4);
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.getBackBuffer(), copy.size());
        benchmark::ClobberMemory();
    }
}

// Open, until the page is on the screen; the first run in the process is the cold one.
void openToFirstFrame(benchmark::State& state) {
    ModuleWindowHost& host = ModuleWindowHost::instance();
    if (!host.error().empty()) {
        state.SkipWithError(host.error().c_str());
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!host.openView()) {
            state.SkipWithError("the view did not attach");
            return;
        }
        if (!host.waitUntilShowing(host.page())) {
            state.SkipWithError("the first frame never came");
            return;
        }
        state.SetIterationTime(seconds(start, Clock::now()));
        host.closeView();
    }
}

void BM_WindowOpenToFirstFrameCold(benchmark::State& state) {
    openToFirstFrame(state);
}

void BM_WindowOpenToFirstFrameWarm(benchmark::State& state) {
    openToFirstFrame(state);
}

// Page 0 -> 1 -> 2 -> 0, each from the click to its frame on the screen (the view reopens on
// the page it was left on).
void BM_WindowPageSwitch(benchmark::State& state) {
    ModuleWindowHost& host = ModuleWindowHost::instance();
    const std::string failure = host.openShowing();
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    for (auto _ : state) {
        const int from = host.page();
        const auto start = Clock::now();
        host.click(ModuleWindowHost::nextZone(from));
        if (!host.waitUntilShowing(ModuleWindowHost::nextPage(from))) {
            state.SkipWithError("the page never showed");
            break;
        }
        state.SetIterationTime(seconds(start, Clock::now()));
    }
    host.closeView();
}

// The UI thread's CPU time over wall time while the open view idles for a second: state.range(0)
// 0 without audio, 1 with audio on a thread of its own at the pace of a 48 kHz stream (the
// meters move), 2 the same with the analyser on.
void BM_WindowIdleShareOfACore(benchmark::State& state) {
    ModuleWindowHost& host = ModuleWindowHost::instance();
    const std::string failure = host.openShowing();
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    if (!host.goToPage(0)) {
        state.SkipWithError("page 0 never showed");
        host.closeView();
        return;
    }
    const bool analyser = state.range(0) == 2;
    if (analyser) host.toggleAnalyser();
    if (state.range(0) != 0) host.startAudio();
    host.idle(300); // the meters and the analyser take up their pace
    double share = 0;
    double serverShare = 0;
    for (auto _ : state) {
        const ModuleWindowHost::Usage usage = host.measureIdle(1000);
        share = usage.uiThreadShare;
        serverShare = usage.serverShare;
        state.SetIterationTime(usage.wallSeconds);
    }
    host.stopAudio();
    if (analyser) host.toggleAnalyser();
    host.closeView();
    state.counters["ui_core_pct"] = 100 * share;
    state.counters["xserver_core_pct"] = 100 * serverShare;
}

// The editor of a Plug of this program in a window of its own on the same server.
struct LocalWindow {
    std::unique_ptr<X11TestHost> host;
    std::unique_ptr<HeadlessEditor> editor;
    X11FrameWindow* window = nullptr;

    std::string open() {
        if (XvfbServer::display().empty()) return "no Xvfb: " + XvfbServer::error();
        X11FrameWindow::setOptions(X11FrameWindow::Options{XvfbServer::display(), true});
        X11FrameWindow::install();
        host = std::make_unique<X11TestHost>(kWidth, kHeights[0], 0, 0);
        if (!host->ok()) return "no host window";
        editor = std::make_unique<HeadlessEditor>();
        if (!editor->ok()) return "no editor";
        // The editor's own open in a system window: the page in a child of the host's window.
        if (!editor->editor()->open(host->parentHandle())) return "the editor did not open";
        window = X11FrameWindow::of(editor->frame());
        if (window == nullptr) return "no X11 window";
        if (!X11TestHost::pumpUntil(*window, [&] { return window->blitCount() > 0; }))
            return "never exposed";
        editor->settle();
        return "";
    }
    // open(), or the benchmark skipped with the reason.
    bool openOrSkip(benchmark::State& state) {
        const std::string failure = open();
        if (failure.empty()) return true;
        state.SkipWithError(failure.c_str());
        return false;
    }
};

void BM_WindowFullRedrawOfPage0WithBlit(benchmark::State& state) {
    LocalWindow local;
    if (!local.openOrSkip(state)) return;
    CFrame* frame = local.editor->frame();
    for (auto _ : state) {
        frame->invalid();
        frame->idle();
        XSync(local.window->display(), False);
    }
}

// One 10 ms tick of the open editor at rest (no audio, nothing changed): its idle pass and the
// frame's repaint and blit of whatever it marked dirty, 10 ms after the last one (the editor
// refreshes its displays at most once in 10 ms).
void BM_WindowIdleTickAtRest(benchmark::State& state) {
    LocalWindow local;
    if (!local.openOrSkip(state)) return;
    CFrame* frame = local.editor->frame();
    const long blitsBefore = local.window->blitCount();
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state.ResumeTiming();
        local.window->processEvents();
        local.editor->editor()->idle();
        frame->idle();
        XSync(local.window->display(), False);
    }
    state.counters["blits_per_tick"] =
        static_cast<double>(local.window->blitCount() - blitsBefore) /
        static_cast<double>(state.iterations());
}

void BM_WindowBlitOfPage0(benchmark::State& state) {
    LocalWindow local;
    if (!local.openOrSkip(state)) return;
    const CRect all(0, 0, kWidth, kHeights[0]);
    for (auto _ : state) {
        local.window->blit(all);
        XSync(local.window->display(), False);
    }
}

} // namespace

// The cold open first: nothing before it may open an editor.
BENCHMARK(BM_WindowOpenToFirstFrameCold)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowBackBufferCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpenToFirstFrameWarm)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowPageSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFullRedrawOfPage0WithBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowBlitOfPage0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowIdleTickAtRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowIdleShareOfACore)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
