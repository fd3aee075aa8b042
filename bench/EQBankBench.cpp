// The filter bank in its real configuration against a plain scalar direct-form-I biquad, both
// over 48 kHz stereo blocks, so the figure is a ratio that holds on a busy machine.
#include "BenchSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

namespace {

constexpr float kRateHz = 48000.0f;
constexpr double kFrameBudgetNs = 1e9 / 48000.0;

std::map<int, double> gReferenceNsPerFrame;  // by block size, from the reference run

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
        {0, kTypeHPF, 40, 0, 1, 8},     {1, kTypeBell, 150, 4, 1, 8},   {2, kTypeBell, 600, 4, 1, 8},
        {3, kTypeBell, 1350, 4, 1, 8},  {4, kTypeBell, 2400, 4, 1, 8},  {5, kTypeBell, 3750, 4, 1, 8},
        {6, kTypeBell, 5400, 4, 1, 8},  {7, kTypeLPF, 15000, 0, 1, 8},  {8, kTypeHPF, 20, 0, 0.707f, 8},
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

// The reference: one plain direct-form-I biquad per channel, scalar, double state.
void BM_ScalarBiquadReference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto inL = noiseBlock(n, 1), inR = noiseBlock(n, 2);
    auto left = inL, right = inR;
    const double b0 = 1.02, b1 = -1.9, b2 = 0.9, a1 = -1.91, a2 = 0.92;
    double st[2][4] = {};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Fresh input every block, as a host gives it: filtering the same buffer over and over
        // would drive it toward silence or overload.
        std::copy(inL.begin(), inL.end(), left.begin());
        std::copy(inR.begin(), inR.end(), right.begin());
        for (int c = 0; c < 2; ++c) {
            float* buf = c == 0 ? left.data() : right.data();
            double x1 = st[c][0], x2 = st[c][1], y1 = st[c][2], y2 = st[c][3];
            for (int i = 0; i < n; ++i) {
                const double x = buf[i];
                const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = x, y2 = y1, y1 = y;
                buf[i] = static_cast<float>(y);
            }
            st[c][0] = x1, st[c][1] = x2, st[c][2] = y1, st[c][3] = y2;
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    reportPerFrame(state, n, ns);
    gReferenceNsPerFrame[n] = state.counters["ns_per_frame"];
}

template <void (*Setting)(EQBank&)>
void BM_Bank(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EQBank bank;
    bank.setSampleRate(kRateHz);
    Setting(bank);
    const auto inL = noiseBlock(n, 1), inR = noiseBlock(n, 2);
    auto left = inL, right = inR;
    float* bufs[2] = {left.data(), right.data()};
    for (int i = 0; i < 2048 / n + 2; ++i) bank.processFloat(bufs, n, 2);  // past the ramp
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::copy(inL.begin(), inL.end(), left.begin());
        std::copy(inR.begin(), inR.end(), right.begin());
        bank.processFloat(bufs, n, 2);
        benchmark::DoNotOptimize(left.data());
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    reportPerFrame(state, n, ns);
    auto ref = gReferenceNsPerFrame.find(n);
    if (ref != gReferenceNsPerFrame.end())
        state.counters["x_reference_biquad"] = state.counters["ns_per_frame"] / ref->second;
}

} // namespace

BENCHMARK(BM_ScalarBiquadReference)->RangeMultiplier(2)->Range(32, 1024);
BENCHMARK_TEMPLATE(BM_Bank, typicalSetting)->Name("BM_BankTypical")->RangeMultiplier(2)->Range(32, 1024);
BENCHMARK_TEMPLATE(BM_Bank, worstSetting)->Name("BM_BankWorstOrder8")->RangeMultiplier(2)->Range(32, 1024);
