// The whole audio path of the plug-in object (Mid/Side, delay lines, gain, solo, meters, analyser
// capture, clip detection around the engine) against the bare engine in the same mode, both over
// 48 kHz stereo blocks of 256 frames with a typical preset, so that the figure is the path's
// overhead as a ratio.
#include "bench/BenchSettings.h"
#include "bench/ScratchHome.h"
#include "dsp/FFTEQBank.h"
#include "plugin/Plug.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr float kRateHz = 48000.0f;
constexpr int kBlockFrames = 256;
constexpr double kFrameBudgetNs = 1e9 / 48000.0;

using benchsettings::kTypical;
using benchsettings::noiseBlock;
using benchsettings::useScratchHome;
using Row = benchsettings::Row;

void typicalEngine(FFTEQBank& bank, int mode) {
    benchsettings::apply(bank, kTypical);
    bank.setMode(mode);
}

// The same setting through the parameters: normalised values from the plug-in's own mapping.
void typicalPlug(Plug& plug, int mode) {
    auto set = [&plug](int id, float plain) {
        plug.setParameter(id, plug.plainToNormalized(id, plain));
    };
    set(kHPFBypass, 0);
    set(kHPFFrequency, 30);
    set(kHPFOrder, 12);
    const int bands[6][2] = {{kBand1Gain, 1}, {kBand2Gain, 2}, {kBand3Gain, 3},
                             {kBand4Gain, 4}, {kBand5Gain, 5}, {kBand6Gain, 6}};
    for (const auto& [gainId, row] : bands) {
        const Row& r = kTypical[row];
        set(gainId, r.gainDb);
        set(gainId + 1, r.freqHz);
        set(gainId + 2, r.q);
    }
    set(kBand1Type, 0);
    set(kBand6Type, 0);
    set(kLPFBypass, 0);
    set(kLPFFrequency, 18000);
    set(kLPFOrder, 12);
    set(kMode, static_cast<float>(mode));
    plug.endEdit(kMode); // a forced redesign
}

double elapsedNs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - since)
        .count();
}

// The whole audio path through the 32-bit entry point, as the VST3 adapter calls it, and the
// bare engine in the same mode on double buffers (the format the path hands it), block for
// block in turn: both see the same state of a shared machine, so their ratio holds even when
// its speed drifts from one second to the next.
void BM_PlugAudioPath(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    useScratchHome();
    Plug plug(nullptr);
    plug.setSampleRate(kRateHz);
    plug.resume();
    typicalPlug(plug, mode);
    FFTEQBank bank;
    bank.setSampleRate(kRateHz);
    typicalEngine(bank, mode);

    const auto inL = noiseBlock(kBlockFrames, 1), inR = noiseBlock(kBlockFrames, 2);
    auto left = inL, right = inR;
    std::vector<double> engineL(left.begin(), left.end()), engineR(right.begin(), right.end());
    float* plugBufs[2] = {left.data(), right.data()};
    double* engineBufs[2] = {engineL.data(), engineR.data()};
    // Fresh input for every block, as a host gives it: the same buffer filtered over and over
    // (the setting boosts) would grow to infinity and then NaN, and be measured as such.
    auto refill = [&] {
        std::copy(inL.begin(), inL.end(), left.begin());
        std::copy(inR.begin(), inR.end(), right.begin());
        std::copy(inL.begin(), inL.end(), engineL.begin());
        std::copy(inR.begin(), inR.end(), engineR.begin());
    };
    for (int i = 0; i < 64; ++i) { // past the coefficient ramps and kernel hand-overs
        refill();
        plug.processReplacing(plugBufs, plugBufs, kBlockFrames);
        bank.processDouble(engineBufs, kBlockFrames, 2);
    }
    double plugNs = 0.0, engineNs = 0.0;
    for (auto _ : state) {
        refill();
        auto start = std::chrono::steady_clock::now();
        plug.processReplacing(plugBufs, plugBufs, kBlockFrames);
        plugNs += elapsedNs(start);
        benchmark::DoNotOptimize(left.data());
        start = std::chrono::steady_clock::now();
        bank.processDouble(engineBufs, kBlockFrames, 2);
        engineNs += elapsedNs(start);
        benchmark::DoNotOptimize(engineL.data());
    }
    const double frames = static_cast<double>(state.iterations()) * kBlockFrames;
    state.counters["ns_per_frame"] = plugNs / frames;
    state.counters["x_realtime"] = kFrameBudgetNs / (plugNs / frames);
    state.counters["engine_ns_per_frame"] = engineNs / frames;
    state.counters["x_engine"] = plugNs / engineNs;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
}

double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

} // namespace

// Modes 0..4: Digital, Digital+, Minimum Phase, Analogue Phase, Linear Phase ("FFT IR Len" 8k).
BENCHMARK(BM_PlugAudioPath)->DenseRange(0, 4)->ComputeStatistics("min", fastest);
