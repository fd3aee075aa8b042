// The filter bank in its real configuration against a plain scalar direct-form-I biquad, both
// over 48 kHz stereo blocks, so the figure is a ratio that holds on a busy machine.
#include "bench/BenchSettings.h"
#include "dsp/SectionRunner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <vector>

namespace {

constexpr float kRateHz = 48000.0f;
constexpr double kFrameBudgetNs = 1e9 / 48000.0;

using benchsettings::noiseBlock;

void designBothChannels(EQBank& bank) {
    for (int row = 0; row < EQBank::kRows; ++row)
        for (int c = 0; c < EQBank::kChannels; ++c) bank.getFilter(row, c)->update(true);
}

void typicalSetting(EQBank& bank) {
    benchsettings::apply(bank, benchsettings::kTypical);
    designBothChannels(bank);
}

// Every row active at order 8: four sections in each of the nine rows.
void worstSetting(EQBank& bank) {
    const benchsettings::Row rows[] = {
        {0, kTypeHPF, 40, 0, 1, 8},      {1, kTypeBell, 150, 4, 1, 8},
        {2, kTypeBell, 600, 4, 1, 8},    {3, kTypeBell, 1350, 4, 1, 8},
        {4, kTypeBell, 2400, 4, 1, 8},   {5, kTypeBell, 3750, 4, 1, 8},
        {6, kTypeBell, 5400, 4, 1, 8},   {7, kTypeLPF, 15000, 0, 1, 8},
        {8, kTypeHPF, 20, 0, 0.707f, 8},
    };
    benchsettings::apply(bank, rows);
    designBothChannels(bank);
}

void reportPerFrame(benchmark::State& state, int numFrames, double elapsedNs) {
    const double frames = static_cast<double>(state.iterations()) * numFrames;
    const double nsPerFrame = elapsedNs / frames;
    state.counters["ns_per_frame"] = nsPerFrame;
    state.counters["x_realtime"] = kFrameBudgetNs / nsPerFrame;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
}

// One plain direct-form-I biquad per channel, scalar, double state: the reference.
struct ReferenceBiquad {
    double st[2][4] = {};
    template <class Sample> void run(Sample* left, Sample* right, int n) {
        const double b0 = 1.02, b1 = -1.9, b2 = 0.9, a1 = -1.91, a2 = 0.92;
        for (int c = 0; c < 2; ++c) {
            Sample* buf = c == 0 ? left : right;
            double x1 = st[c][0], x2 = st[c][1], y1 = st[c][2], y2 = st[c][3];
            for (int i = 0; i < n; ++i) {
                const double x = buf[i];
                const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = x, y2 = y1, y1 = y;
                buf[i] = static_cast<Sample>(y);
            }
            st[c][0] = x1, st[c][1] = x2, st[c][2] = y1, st[c][3] = y2;
        }
    }
};

double elapsedNs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - since)
        .count();
}

void BM_ScalarBiquadReference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto inL = noiseBlock(n, 1), inR = noiseBlock(n, 2);
    auto left = inL, right = inR;
    ReferenceBiquad ref;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Fresh input every block, as a host gives it: filtering the same buffer over and over
        // would drive it toward silence or overload.
        std::copy(inL.begin(), inL.end(), left.begin());
        std::copy(inR.begin(), inR.end(), right.begin());
        ref.run(left.data(), right.data(), n);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    reportPerFrame(state, n, elapsedNs(start));
}

// The bank with the section runner's kernel k (range 0: sectionrunner::Kernel; -1 the widest
// the processor has), against the reference run block for block in turn with it, so that both
// see the same state of a shared machine and their ratio holds while its speed drifts. Sample:
// float (the bank's float path) or double (the path of "Digital" in the plug-in).
template <void (*Setting)(EQBank&), class Sample = float> void BM_Bank(benchmark::State& state) {
    const int kernel = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const sectionrunner::Kernel widest = sectionrunner::activeKernel();
    if (kernel >= 0 && !sectionrunner::forceKernel(static_cast<sectionrunner::Kernel>(kernel))) {
        state.SkipWithError("kernel not supported here");
        return;
    }
    EQBank bank;
    bank.setSampleRate(kRateHz);
    Setting(bank);
    const auto noiseL = noiseBlock(n, 1), noiseR = noiseBlock(n, 2);
    const std::vector<Sample> inL(noiseL.begin(), noiseL.end()), inR(noiseR.begin(), noiseR.end());
    auto left = inL, right = inR, refL = inL, refR = inR;
    Sample* bufs[2] = {left.data(), right.data()};
    auto process = [&bank, &bufs, n] {
        if constexpr (std::is_same_v<Sample, float>)
            bank.processFloat(bufs, n, 2);
        else
            bank.processDouble(bufs, n, 2);
    };
    for (int i = 0; i < 2048 / n + 2; ++i) process(); // past the ramp
    ReferenceBiquad ref;
    double bankNs = 0.0, refNs = 0.0;
    for (auto _ : state) {
        std::copy(inL.begin(), inL.end(), refL.begin());
        std::copy(inR.begin(), inR.end(), refR.begin());
        auto start = std::chrono::steady_clock::now();
        ref.run(refL.data(), refR.data(), n);
        refNs += elapsedNs(start);
        benchmark::DoNotOptimize(refL.data());
        std::copy(inL.begin(), inL.end(), left.begin());
        std::copy(inR.begin(), inR.end(), right.begin());
        start = std::chrono::steady_clock::now();
        process();
        bankNs += elapsedNs(start);
        benchmark::DoNotOptimize(left.data());
    }
    sectionrunner::forceKernel(widest);
    reportPerFrame(state, n, bankNs);
    state.counters["x_reference_biquad"] = bankNs / refNs;
}

void kernelsAndBlocks(benchmark::internal::Benchmark* b) {
    for (int kernel : {-1, 0, 1, 2, 3})
        for (int n : {32, 64, 128, 256, 512, 1024}) b->Args({kernel, n});
}

} // namespace

BENCHMARK(BM_ScalarBiquadReference)->RangeMultiplier(2)->Range(32, 1024);
BENCHMARK_TEMPLATE(BM_Bank, typicalSetting)->Name("BM_BankTypical")->Apply(kernelsAndBlocks);
BENCHMARK_TEMPLATE(BM_Bank, typicalSetting, double)
    ->Name("BM_BankTypicalDouble")
    ->Apply(kernelsAndBlocks);
BENCHMARK_TEMPLATE(BM_Bank, worstSetting)->Name("BM_BankWorstOrder8")->Apply(kernelsAndBlocks);
