// One frame of the response graph at the editor's 525 x 249 with all nine sections active, with
// and without the analyser, and the grid recomputation, each beside the analyser's own work of
// a frame (the two rings copied, Kaiser-windowed and transformed at 8192 points) timed in turn
// in the same loop, so that the ratio holds on a shared machine whose speed drifts.
#include "dsp/KaiserWindow.h"
#include "dsp/SplitRadixFFT.h"
#include "editor/EQGraph.h"
#include "gui/CDIB.h"
#include "platform/kit/CDrawContext.h"
#include "plugin/Plug.h"
#include "tests/support/Signals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 525;
constexpr int kHeight = 249;
constexpr float kRateHz = 44100.0f;

// The plug-in reads and writes its preferences and bank folder: a folder of the run's own.
int removeEntry(const char* path, const struct stat*, int, FTW*) {
    return std::remove(path);
}
std::string gHome;
void useScratchHome() {
    if (!gHome.empty()) return;
    char pattern[] = "/tmp/solvanta-graph-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    gHome = pattern;
    setenv("XDG_CONFIG_HOME", (gHome + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (gHome + "/data").c_str(), 1);
    std::atexit([] { nftw(gHome.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); });
}

// Every section active: both high-passes, a low shelf, four bells, a high shelf, the low-pass.
void nineSections(Plug& plug) {
    auto set = [&plug](int id, float plain) {
        plug.setParameter(id, plug.plainToNormalized(id, plain));
    };
    set(kHPF2Bypass, 0);
    set(kHPF2Frequency, 20);
    set(kHPFBypass, 0);
    set(kHPFFrequency, 40);
    const float bands[6][3] = {{120, 3, 0.7f},   {400, -2.5f, 1.2f}, {1200, 1.5f, 0.9f},
                               {3500, -3, 2.5f}, {7000, 2, 1},       {10000, 2.5f, 0.7f}};
    const int bypassIds[6] = {kBand1Bypass, kBand2Bypass, kBand3Bypass,
                              kBand4Bypass, kBand5Bypass, kBand6Bypass};
    for (int b = 0; b < 6; ++b) {
        set(bypassIds[b], 0);
        set(bypassIds[b] + 1, bands[b][1]);
        set(bypassIds[b] + 2, bands[b][0]);
        set(bypassIds[b] + 3, bands[b][2]);
    }
    set(kLPFBypass, 0);
    set(kLPFFrequency, 18000);
}

double elapsedNs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - since)
        .count();
}

// The analyser's own work of one frame, on buffers of the benchmark's.
struct AnalyserReference {
    std::vector<double> left = std::vector<double>(EQGraph::kFftSize);
    std::vector<double> right = std::vector<double>(EQGraph::kFftSize);
    std::vector<double> table = std::vector<double>(16384);
    std::vector<int> work = std::vector<int>(8194, 0);
    void run(Plug& plug) {
        plug.copyAnalyserHistory(left.data(), right.data(), EQGraph::kFftSize);
        for (double* a : {left.data(), right.data()}) {
            KaiserWindow::apply(a, EQGraph::kFftSize, 12.0);
            SplitRadixFFT::realTransform(EQGraph::kFftSize, 1, a, work.data(), table.data());
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
};

struct GraphRig {
    GraphRig() {
        useScratchHome();
        plug.setSampleRate(kRateHz);
        plug.resume();
        nineSections(plug);
        plug.waitForDesigns();
        std::vector<double> l = testsignals::noise<double>(EQGraph::kFftSize, 1);
        std::vector<double> r = testsignals::noise<double>(EQGraph::kFftSize, 2);
        for (int at = 0; at < EQGraph::kFftSize; at += 512) {
            double* io[2] = {l.data() + at, r.data() + at};
            plug.processDouble(io, io, 512, 0.0f);
        }
        // "Analyser Display" Both, "Graph Readout" Both with the pointer inside, grid grey 64.
        graph.setDisplayFlags(3 << 5 | 2 << 18 | 2 << 21);
        CPoint inside(200, 100);
        graph.onMouseMoved(inside, 0);
        graph.draw(&context); // the first frame builds the grid and the transform tables
    }

    Plug plug{nullptr};
    CDIB strip{101};
    EQGraph graph{CRect(0, 0, kWidth, kHeight), kGUIEQGraph, nullptr, &plug, &strip};
    std::vector<std::uint8_t> target = std::vector<std::uint8_t>(4 * kWidth * kHeight);
    CDrawContext context{target.data(), kWidth, kHeight, 4 * kWidth};
};

// Times `step` and the analyser's transforms in turn; counters: the step's and the reference's
// microseconds, and their ratio.
template <class Step, class Prepare>
void timeBesideTransforms(benchmark::State& state, GraphRig& rig, const char* name, Step step,
                          Prepare prepare) {
    AnalyserReference reference;
    double stepNs = 0.0, referenceNs = 0.0;
    for (auto _ : state) {
        prepare();
        auto start = std::chrono::steady_clock::now();
        step();
        stepNs += elapsedNs(start);
        benchmark::DoNotOptimize(rig.target.data());
        benchmark::DoNotOptimize(rig.graph.getWorkSurface()->pixels);
        start = std::chrono::steady_clock::now();
        reference.run(rig.plug);
        referenceNs += elapsedNs(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[name] = stepNs / n / 1000.0;
    state.counters["transforms_us"] = referenceNs / n / 1000.0;
    state.counters["x_transforms"] = stepNs / referenceNs;
}
template <class Step>
void timeBesideTransforms(benchmark::State& state, GraphRig& rig, const char* name, Step step) {
    timeBesideTransforms(state, rig, name, step, [] {});
}

// One frame; first arg 0: the analyser off, 1: on; second arg 1: band 3's gain moves between
// frames (as while it is dragged), so no line of the curves is as it was, 0: the sections stay
// (as while audio plays under the analyser), so the curves' blends are replayed. Counters also
// give the blends the curves make, the share of frames that replayed all of them and the lines
// replayed per frame (of 10 407: the moving band's lines, the sum's and its handle's are drawn).
void BM_EQGraphFrame(benchmark::State& state) {
    GraphRig rig;
    rig.graph.setAnalyserOn(state.range(0) != 0);
    const bool moving = state.range(1) != 0;
    float gain = 1.5f;
    double replays = 0.0, linesReplayed = 0.0;
    timeBesideTransforms(
        state, rig, "frame_us",
        [&rig, &replays, &linesReplayed] {
            rig.graph.draw(&rig.context);
            replays += rig.graph.curvesReplayed() ? 1.0 : 0.0;
            linesReplayed += static_cast<double>(rig.graph.curveLinesReplayed());
        },
        [&rig, &gain, moving] {
            if (!moving) return;
            gain = gain == 1.5f ? 1.75f : 1.5f;
            rig.plug.setParameter(kBand3Gain, rig.plug.plainToNormalized(kBand3Gain, gain));
        });
    state.counters["blends"] = static_cast<double>(rig.graph.curveBlendCount());
    state.counters["replayed"] = replays / static_cast<double>(state.iterations());
    state.counters["lines_replayed"] = linesReplayed / static_cast<double>(state.iterations());
}

// The grid recomputation (background, range from the nine sections, lines and labels) alone.
void BM_EQGraphGrid(benchmark::State& state) {
    GraphRig rig;
    timeBesideTransforms(state, rig, "grid_us", [&rig] { rig.graph.recomputeGrid(); });
}

double fastest(const std::vector<double>& v) {
    double m = v.empty() ? 0.0 : v[0];
    for (double x : v) m = x < m ? x : m;
    return m;
}

} // namespace

BENCHMARK(BM_EQGraphFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"analyser", "moving"})
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_EQGraphGrid)->ComputeStatistics("min", fastest);
