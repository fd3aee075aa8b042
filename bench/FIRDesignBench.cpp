// Kernel design time of the FIR modes, against one inverse transform of the same length in the
// same run (the design's unavoidable core) and against the redesign slot of 25 ms (40 designs
// per second, the fastest rate the plug-in asks for).
#include "bench/BenchSettings.h"
#include "dsp/FFTEQBank.h"
#include "dsp/SplitRadixFFT.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

namespace {

constexpr double kRedesignSlotMs = 25.0;
std::map<int, double> gTransformMs;  // by length, from the reference run

void busySetting(FFTEQBank& eq) {
    const benchsettings::Row rows[] = {
        {0, kTypeHPF, 40, 0, 0.9f, 4},       {1, kTypeLowShelf, 120, 4, 0.707f, 2},
        {2, kTypeBell, 400, -3, 1.5f, 2},    {3, kTypeBell, 1000, -8, 2, 2},
        {4, kTypeBell, 3000, 2, 1, 2},       {5, kTypeBell, 6000, 5, 1, 2},
        {6, kTypeHighShelf, 10000, 2, 0.707f, 2}, {7, kTypeLPF, 18000, 0, 0.707f, 2},
    };
    benchsettings::apply(eq, rows);
}

double elapsedMs(std::chrono::steady_clock::time_point start, benchmark::State& state) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return ms / static_cast<double>(state.iterations());
}

void BM_InverseTransformReference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> a(2 * static_cast<size_t>(n), 0.0);
    std::vector<int> ip(2 + 1024, 0);
    std::vector<double> w(static_cast<size_t>(n / 2), 0.0);
    SplitRadixFFT::makeTwiddles(n / 2, ip.data(), w.data());
    for (size_t i = 0; i < a.size(); ++i) a[i] = 1e-3 * static_cast<double>(i % 17);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SplitRadixFFT::inverse(2 * n, a.data(), ip.data(), n / 2, w.data());
        benchmark::DoNotOptimize(a.data());
    }
    gTransformMs[n] = elapsedMs(start, state);
    state.counters["ms"] = gTransformMs[n];
}

void BM_KernelDesign(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    FFTEQBank eq;
    eq.setSampleRate(48000.0f);
    eq.setIRLength(n);
    busySetting(eq);
    eq.setMode(mode);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) eq.setMode(mode);  // every call designs the kernel anew
    const double ms = elapsedMs(start, state);
    state.counters["ms"] = ms;
    state.counters["x_redesign_slot"] = ms / kRedesignSlotMs;
    auto ref = gTransformMs.find(n);
    if (ref != gTransformMs.end()) state.counters["x_inverse_fft"] = ms / ref->second;
}

// What a parameter change costs the thread that makes it once the engine designs on its worker:
// the biquads, the rows' snapshot and the post; the kernel design runs beside it.
void BM_RedesignCallWithWorker(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    FFTEQBank eq;
    eq.startDesignWorker();
    eq.setSampleRate(48000.0f);
    eq.setIRLength(n);
    busySetting(eq);
    eq.setMode(mode);
    eq.waitForDesigns();
    float gainDb = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        gainDb = gainDb > 5.0f ? -5.0f : gainDb + 0.5f;
        eq.setGain(gainDb, 3, -1);
        eq.setMode(mode);
    }
    const double ms = elapsedMs(start, state);
    eq.waitForDesigns();
    state.counters["ms"] = ms;
    auto ref = gTransformMs.find(n);
    if (ref != gTransformMs.end()) state.counters["x_inverse_fft"] = ms / ref->second;
}

void designArgs(benchmark::internal::Benchmark* b) {
    for (int mode : {kModeMinimumPhase, kModeAnaloguePhase, kModeLinearPhase})
        for (int n : {2048, 8192, 32768, 131072}) b->Args({mode, n});
}

} // namespace

BENCHMARK(BM_InverseTransformReference)
    ->Arg(2048)->Arg(8192)->Arg(32768)->Arg(131072)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelDesign)->Apply(designArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedesignCallWithWorker)
    ->Args({kModeMinimumPhase, 131072})
    ->Args({kModeLinearPhase, 131072})
    ->Unit(benchmark::kMillisecond);
