// The partitioned convolver on 48 kHz stereo with kernels of 2048 to 131072 taps, in the same
// run as its references: the average cost of a frame against a direct-form FIR (for the short
// kernels) and against the real-time budget of a frame; and the worst block of 64, 128 and 256
// frames over whole schedule periods (N frames, so that every partition level completes), each
// block timed on its own with the steady clock, against the budget of the block.
#include "PartitionedConvolver.h"

#include "Signals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

namespace {

constexpr double kRateHz = 48000.0;
constexpr double kFrameBudgetNs = 1e9 / kRateHz;

std::map<int, double> gDirectNsPerFrame; // by kernel length

std::vector<double> noise(int count, unsigned seed) {
    return testsignals::noise<double>(count, seed);
}

// A kernel whose taps decay, so that the output stays in range however long the run.
std::vector<double> kernel(int n) {
    auto h = noise(n, 7);
    for (int i = 0; i < n; ++i) h[static_cast<size_t>(i)] *= 4.0 / (1.0 + i);
    return h;
}

double nsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

// The reference: a direct-form FIR per channel over a doubled history, so that each output is one
// contiguous dot product (four partial sums, which is as far as the compiler may go without
// reassociating on its own).
class DirectFir {
public:
    explicit DirectFir(const std::vector<double>& h)
        : n_(static_cast<int>(h.size())),
          hRev_(h.rbegin(), h.rend()), hist_{std::vector<double>(2 * h.size()),
                                             std::vector<double>(2 * h.size())} {}

    void process(double* left, double* right, int frames) {
        double* io[2] = {left, right};
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < 2; ++c) {
                double* hist = hist_[c].data();
                hist[pos_] = hist[pos_ + n_] = io[c][i];
                const double* x = hist + pos_ + 1;
                double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
                for (int k = 0; k < n_; k += 4) {
                    s0 += x[k] * hRev_[k];
                    s1 += x[k + 1] * hRev_[k + 1];
                    s2 += x[k + 2] * hRev_[k + 2];
                    s3 += x[k + 3] * hRev_[k + 3];
                }
                io[c][i] = (s0 + s1) + (s2 + s3);
            }
            pos_ = pos_ + 1 == n_ ? 0 : pos_ + 1;
        }
    }

private:
    int n_;
    int pos_ = 0;
    std::vector<double> hRev_;
    std::vector<double> hist_[2];
};

void reportAverage(benchmark::State& state, int frames, double ns) {
    const double nsPerFrame = ns / (static_cast<double>(state.iterations()) * frames);
    state.counters["ns_per_frame"] = nsPerFrame;
    state.counters["x_realtime"] = kFrameBudgetNs / nsPerFrame;
}

constexpr int kAverageBlock = 64;

void BM_DirectConvolution(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    DirectFir fir(kernel(n));
    const auto inL = noise(kAverageBlock, 1), inR = noise(kAverageBlock, 2);
    std::vector<double> l(inL.size()), r(inR.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::copy(inL.begin(), inL.end(), l.begin());
        std::copy(inR.begin(), inR.end(), r.begin());
        fir.process(l.data(), r.data(), kAverageBlock);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    reportAverage(state, kAverageBlock, nsSince(start));
    // The fastest of the reference's repetitions, the one least disturbed by the machine.
    auto it = gDirectNsPerFrame.find(n);
    const double ns = state.counters["ns_per_frame"];
    if (it == gDirectNsPerFrame.end() || ns < it->second) gDirectNsPerFrame[n] = ns;
}

void BM_PartitionedConvolver(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PartitionedConvolver conv(n);
    conv.setKernel(kernel(n).data());
    const auto inL = noise(kAverageBlock, 1), inR = noise(kAverageBlock, 2);
    std::vector<double> l(inL.size()), r(inR.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::copy(inL.begin(), inL.end(), l.begin());
        std::copy(inR.begin(), inR.end(), r.begin());
        conv.processBlock(l.data(), r.data(), kAverageBlock);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    reportAverage(state, kAverageBlock, nsSince(start));
    auto ref = gDirectNsPerFrame.find(n);
    if (ref != gDirectNsPerFrame.end())
        state.counters["x_direct"] = state.counters["ns_per_frame"] / ref->second;
}

// Manual time: an iteration is one schedule period of N frames, the sum of its block times. Two
// worst cases: the slowest block seen at all (which includes whatever the machine did meanwhile),
// and the slowest block position of the period taking each position's fastest run (the cost that
// the schedule itself puts on its worst block, without the machine's noise).
void BM_ConvolverWorstBlock(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), block = static_cast<int>(state.range(1));
    PartitionedConvolver conv(n);
    conv.setKernel(kernel(n).data());
    const auto inL = noise(block, 1), inR = noise(block, 2);
    std::vector<double> l(inL.size()), r(inR.size());
    std::vector<double> fastest(static_cast<size_t>(n / block), 1e300);
    double worstNs = 0;
    auto period = [&] {
        double total = 0;
        for (int b = 0; b < n / block; ++b) {
            std::copy(inL.begin(), inL.end(), l.begin());
            std::copy(inR.begin(), inR.end(), r.begin());
            const auto start = std::chrono::steady_clock::now();
            conv.processBlock(l.data(), r.data(), block);
            const double ns = nsSince(start);
            benchmark::DoNotOptimize(l.data());
            worstNs = std::max(worstNs, ns);
            fastest[static_cast<size_t>(b)] = std::min(fastest[static_cast<size_t>(b)], ns);
            total += ns;
        }
        return total;
    };
    period(); // first touch of every level's buffers
    worstNs = 0;
    std::fill(fastest.begin(), fastest.end(), 1e300);
    double totalNs = 0;
    for (auto _ : state) {
        const double ns = period();
        totalNs += ns;
        state.SetIterationTime(ns * 1e-9);
    }
    const double budgetNs = block * kFrameBudgetNs;
    const double worstPositionNs = *std::max_element(fastest.begin(), fastest.end());
    state.counters["budget_us"] = budgetNs * 1e-3;
    state.counters["avg_block_us"] =
        totalNs * 1e-3 / (static_cast<double>(state.iterations()) * (n / block));
    state.counters["worst_block_us"] = worstNs * 1e-3;
    state.counters["worst_vs_budget"] = worstNs / budgetNs;
    state.counters["worst_position_us"] = worstPositionNs * 1e-3;
    state.counters["worst_position_vs_budget"] = worstPositionNs / budgetNs;
}

// A statistic for repeated runs: the fastest, the one least disturbed by the machine.
double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

} // namespace

// The direct references are registered first, so that the convolver runs can state their ratios.
// With --benchmark_repetitions the "min" rows compare the fastest runs of both.
BENCHMARK(BM_DirectConvolution)->Arg(2048)->Arg(8192)->ComputeStatistics("min", fastest);
BENCHMARK(BM_PartitionedConvolver)
    ->Arg(2048)
    ->Arg(8192)
    ->Arg(32768)
    ->Arg(131072)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_ConvolverWorstBlock)
    ->ArgsProduct({{2048, 8192, 32768, 131072}, {64, 128, 256}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
