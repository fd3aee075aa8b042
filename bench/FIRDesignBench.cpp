// Kernel design time of the FIR modes, against one inverse transform of the same length in the
// same run (the design's unavoidable core) and against the redesign slot of 25 ms (40 designs
// per second, the fastest rate the plug-in asks for).
#include "FFTEQBank.h"
#include "SplitRadixFFT.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

namespace {

constexpr double kRedesignSlotMs = 25.0;
std::map<int, double> gTransformMs;  // by length, from the reference run

void busySetting(FFTEQBank& eq) {
    auto row = [&eq](int r, int type, float freqHz, float gainDb, float q, int order) {
        eq.setBypass(0, r, -1), eq.setType(type, r, -1), eq.setFrequency(freqHz, r, -1);
        eq.setGain(gainDb, r, -1), eq.setQ(q, r, -1), eq.setOrder(order, r, -1);
    };
    row(0, kTypeHPF, 40.0f, 0.0f, 0.9f, 4);
    row(1, kTypeLowShelf, 120.0f, 4.0f, 0.707f, 2);
    row(2, kTypeBell, 400.0f, -3.0f, 1.5f, 2);
    row(3, kTypeBell, 1000.0f, -8.0f, 2.0f, 2);
    row(4, kTypeBell, 3000.0f, 2.0f, 1.0f, 2);
    row(5, kTypeBell, 6000.0f, 5.0f, 1.0f, 2);
    row(6, kTypeHighShelf, 10000.0f, 2.0f, 0.707f, 2);
    row(7, kTypeLPF, 18000.0f, 0.0f, 0.707f, 2);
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

void designArgs(benchmark::internal::Benchmark* b) {
    for (int mode : {kModeMinimumPhase, kModeAnaloguePhase, kModeLinearPhase})
        for (int n : {2048, 8192, 32768, 131072}) b->Args({mode, n});
}

} // namespace

BENCHMARK(BM_InverseTransformReference)
    ->Arg(2048)->Arg(8192)->Arg(32768)->Arg(131072)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelDesign)->Apply(designArgs)->Unit(benchmark::kMillisecond);
