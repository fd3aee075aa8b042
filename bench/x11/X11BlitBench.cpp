// The full blit of an editor-sized frame (760 x 630) through the X11 backend, shared memory and
// plain XPutImage, each until the server has drawn it, beside a copy of the same back buffer in
// memory as the reference.
#include "platform/kit/CFrame.h"
#include "platform/x11/X11FrameWindow.h"
#include "tests/platform/x11/X11TestHost.h"
#include "tests/platform/x11/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr CCoord kWidth = 760;
constexpr CCoord kHeight = 630;

// Members are destroyed in reverse, so the frame goes before the host window it sits in. window is
// borrowed from the frame and valid only as long as it.
struct OpenFrame {
    std::unique_ptr<X11TestHost> host;
    std::unique_ptr<CFrame> frame;
    X11FrameWindow* window = nullptr;
};

// Empty when the frame is open and shown, else what failed.
std::string open(OpenFrame& open, bool allowShm) {
    if (XvfbServer::display().empty()) return "no Xvfb: " + XvfbServer::error();
    // The options are static and outlast a benchmark, so each open sets its own, before the frame
    // that needs them is built.
    X11FrameWindow::setOptions(X11FrameWindow::Options{XvfbServer::display(), allowShm});
    X11FrameWindow::install();
    open.host = std::make_unique<X11TestHost>(kWidth, kHeight, 0, 0);
    if (!open.host->ok()) return "no host window";
    open.frame =
        std::make_unique<CFrame>(CRect(0, 0, kWidth, kHeight), open.host->parentHandle(), nullptr);
    open.frame->setBackgroundColor(MakeCColor(30, 40, 50));
    open.window = X11FrameWindow::of(open.frame.get());
    if (!open.window) return "no X11 window";
    // Without this check a refused shared memory segment would have BM_BlitShm time the plain path
    // under the wrong name.
    if (open.window->usesShm() != allowShm) return "shared memory refused";
    // Waits for the first exposure, so that its drawing falls outside the timed loop.
    if (!X11TestHost::pumpUntil(*open.window, [&] { return open.window->blitCount() > 0; }))
        return "never exposed";
    return "";
}

void blit(benchmark::State& state, bool allowShm) {
    OpenFrame frame;
    const std::string failure = open(frame, allowShm);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const CRect all(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        frame.window->blit(all);
        // Blitting only queues requests; XSync returns once the server has processed them, which
        // brings its work into the time.
        XSync(frame.window->display(), False);
    }
    // 760 * 630 * 4 = 1915200 bytes an iteration, the same as in the copy, so the rates compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 4);
}

void BM_BackBufferCopy(benchmark::State& state) {
    // With no parent handle the frame has a back buffer but no system window, so this runs without
    // an X server.
    CFrame frame(CRect(0, 0, kWidth, kHeight), nullptr, nullptr);
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.getBackBuffer(), copy.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 4);
}

void BM_BlitShm(benchmark::State& state) {
    blit(state, true);
}

// Shared memory is ruled out even where the server offers it.
void BM_BlitPutImage(benchmark::State& state) {
    blit(state, false);
}

BENCHMARK(BM_BackBufferCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitShm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitPutImage)->Unit(benchmark::kMicrosecond);

} // namespace
