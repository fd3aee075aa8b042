// The partitioned convolver on 48 kHz stereo with kernels of 2048 to 131072 taps, in the same
// run as its references: the average cost of a frame against a direct-form FIR (for the short
// kernels) and against the real-time budget of a frame; and, over 60 seconds of audio, the cost
// of every block of 64 or 128 frames against the budget of the block, for the convolver and for
// the former schedule (ReferenceConvolver), which puts a level's whole block on one sample.
#include "dsp/PartitionedConvolver.h"

#include "bench/ReferenceConvolver.h"
#include "tests/support/Signals.h"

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

// One iteration is 60 seconds of audio (2.88 M frames, 22 periods of the 131072-tap schedule),
// processed in blocks by the convolver and by the former schedule (ReferenceConvolver) in turn,
// block for block, so that both see the same machine state; each block is timed on its own with
// the steady clock (the clock's own cost, some 20 ns, is in every figure). Reported per run: the
// mean cost of a frame and its ratio to the former schedule's, the slowest block ("worst", which
// includes whatever else the shared machine did), the 99.9th and 99.99th percentiles of the
// blocks, and the "worst position": the fastest of the runs of each block position in the
// schedule's period of N frames, then the slowest position (the cost the schedule itself puts
// on its worst block, without the machine's noise). Block costs are ratios to the block's budget.
constexpr int kRunFrames = 60 * 48000;

struct RunFigures {
    double meanNsPerFrame, worstNs, p999Ns, p9999Ns, worstPositionNs;
};

RunFigures figures(std::vector<double> times, int block, int period) {
    RunFigures fig{};
    std::vector<double> fastest(static_cast<size_t>(period), 1e300);
    double total = 0;
    for (size_t b = 0; b < times.size(); ++b) {
        double& f = fastest[b % static_cast<size_t>(period)];
        f = std::min(f, times[b]);
        total += times[b];
    }
    fig.meanNsPerFrame = total / (static_cast<double>(times.size()) * block);
    fig.worstPositionNs = *std::max_element(fastest.begin(), fastest.end());
    std::sort(times.begin(), times.end());
    auto percentile = [&](double q) {
        return times[std::min(times.size() - 1,
                              static_cast<size_t>(q * static_cast<double>(times.size())))];
    };
    fig.worstNs = times.back();
    fig.p999Ns = percentile(0.999);
    fig.p9999Ns = percentile(0.9999);
    return fig;
}

template <class Convolver> struct TimedRun {
    Convolver conv;
    std::vector<double> l, r, times;
    TimedRun(int n, int block) : conv(n), l(static_cast<size_t>(block)), r(l) {
        conv.setKernel(kernel(n).data());
    }
    void next(const std::vector<double>& inL, const std::vector<double>& inR, bool timed) {
        std::copy(inL.begin(), inL.end(), l.begin());
        std::copy(inR.begin(), inR.end(), r.begin());
        const auto start = std::chrono::steady_clock::now();
        conv.processBlock(l.data(), r.data(), static_cast<int>(l.size()));
        const double ns = nsSince(start);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
        if (timed) times.push_back(ns);
    }
};

void BM_ConvolverSixtySeconds(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), block = static_cast<int>(state.range(1));
    const auto inL = noise(block, 1), inR = noise(block, 2);
    const int blocks = kRunFrames / block, period = std::max(1, n / block);
    RunFigures now{}, former{};
    double totalNs = 0;
    for (auto _ : state) {
        TimedRun<PartitionedConvolver> a(n, block);
        TimedRun<benchref::ReferenceConvolver> b(n, block);
        a.times.reserve(static_cast<size_t>(blocks));
        b.times.reserve(static_cast<size_t>(blocks));
        for (int i = 0; i < period; ++i) { // first touch of every buffer
            a.next(inL, inR, false);
            b.next(inL, inR, false);
        }
        for (int i = 0; i < blocks; ++i) {
            a.next(inL, inR, true);
            b.next(inL, inR, true);
        }
        now = figures(a.times, block, period);
        former = figures(b.times, block, period);
        totalNs = now.meanNsPerFrame * kRunFrames;
        state.SetIterationTime(totalNs * 1e-9);
    }
    const double budgetNs = block * kFrameBudgetNs;
    state.counters["mean_ns_per_frame"] = now.meanNsPerFrame;
    state.counters["mean_vs_former"] = now.meanNsPerFrame / former.meanNsPerFrame;
    state.counters["worst_vs_budget"] = now.worstNs / budgetNs;
    state.counters["p999_vs_budget"] = now.p999Ns / budgetNs;
    state.counters["p9999_vs_budget"] = now.p9999Ns / budgetNs;
    state.counters["worst_position_vs_budget"] = now.worstPositionNs / budgetNs;
    state.counters["former_ns_per_frame"] = former.meanNsPerFrame;
    state.counters["former_worst_vs_budget"] = former.worstNs / budgetNs;
    state.counters["former_p999_vs_budget"] = former.p999Ns / budgetNs;
    state.counters["former_worst_position_vs_budget"] = former.worstPositionNs / budgetNs;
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
// With --benchmark_repetitions: "median" rows for the typical run, "max" rows for the worst
// block any run saw.
BENCHMARK(BM_ConvolverSixtySeconds)
    ->ArgsProduct({{8192, 32768, 131072}, {64, 128}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    });
