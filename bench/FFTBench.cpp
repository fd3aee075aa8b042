// The split-radix FFT against FFTW in the same run: complex transforms of 64 to 131072 points in
// both libraries' e^(-) direction, and the 8192-point real transform against FFTW's r2c. FFTW's
// plans are made with FFTW_MEASURE before the timed loop. Every timed pass copies the input into
// the work buffer first (in both libraries), since the transforms are unscaled and in place.
#include "SplitRadixFFT.h"

#include "Signals.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

std::map<int, double> gFftwNs; // ns per transform by size (points; 0 for the real transform)

std::vector<double> noise(size_t count) {
    return testsignals::noise<double>(static_cast<int>(count), 1, 1.0);
}

double elapsedNs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

void report(benchmark::State& state, int key, double points, double ns, bool reference) {
    const double perTransform = ns / static_cast<double>(state.iterations());
    state.counters["ns_per_transform"] = perTransform;
    // FFTW's customary figure: 5 M log2 M flops for M points (2.5 for real data).
    state.counters["mflops"] =
        (key == 0 ? 2.5 : 5.0) * points * std::log2(points) / perTransform * 1e3;
    if (reference) {
        // The fastest of the reference's repetitions, the one least disturbed by the machine.
        auto it = gFftwNs.find(key);
        if (it == gFftwNs.end() || perTransform < it->second) gFftwNs[key] = perTransform;
    } else {
        auto ref = gFftwNs.find(key);
        if (ref != gFftwNs.end()) state.counters["x_fftw"] = perTransform / ref->second;
    }
}

void BM_FftwComplex(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    const auto input = noise(2 * static_cast<size_t>(m));
    auto* buf = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * m));
    fftw_plan plan = fftw_plan_dft_1d(m, buf, buf, FFTW_FORWARD, FFTW_MEASURE);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(buf, input.data(), sizeof(fftw_complex) * m);
        fftw_execute(plan);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
    report(state, m, m, elapsedNs(start), true);
    fftw_destroy_plan(plan);
    fftw_free(buf);
}

void BM_SplitRadixComplex(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0)), n = 2 * m;
    const auto input = noise(static_cast<size_t>(n));
    std::vector<double> buf(input.size());
    std::vector<int> ip(static_cast<size_t>(m / 2 + 2), 0);
    std::vector<double> w(static_cast<size_t>(m), 0.0);
    SplitRadixFFT::makeTwiddles(m / 2, ip.data(), w.data());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(buf.data(), input.data(), sizeof(double) * input.size());
        SplitRadixFFT::forward(n, buf.data(), ip.data(), ip[0], w.data());
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    report(state, m, m, elapsedNs(start), false);
}

void BM_FftwReal8192(benchmark::State& state) {
    constexpr int n = SplitRadixFFT::kRealSize;
    const auto input = noise(n);
    auto* in = static_cast<double*>(fftw_malloc(sizeof(double) * n));
    auto* out = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (n / 2 + 1)));
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(in, input.data(), sizeof(double) * n);
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    report(state, 0, n, elapsedNs(start), true);
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

void BM_SplitRadixReal8192(benchmark::State& state) {
    constexpr int n = SplitRadixFFT::kRealSize;
    const auto input = noise(n);
    std::vector<double> buf(n);
    std::vector<int> ip(2 + 64, 0);
    std::vector<double> w(n / 2, 0.0);
    buf = input;
    SplitRadixFFT::realTransform(n, 1, buf.data(), ip.data(), w.data()); // builds the tables
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(buf.data(), input.data(), sizeof(double) * n);
        SplitRadixFFT::realTransform(n, 1, buf.data(), ip.data(), w.data());
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    report(state, 0, n, elapsedNs(start), false);
}

// A statistic for repeated runs: the fastest, the one least disturbed by the machine.
double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

} // namespace

// The FFTW runs are registered first, so that the split-radix runs can state their ratios. With
// --benchmark_repetitions the "min" rows compare the fastest runs of both.
BENCHMARK(BM_FftwComplex)->RangeMultiplier(2)->Range(64, 131072)->ComputeStatistics("min", fastest);
BENCHMARK(BM_FftwReal8192)->ComputeStatistics("min", fastest);
BENCHMARK(BM_SplitRadixComplex)
    ->RangeMultiplier(2)
    ->Range(64, 131072)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_SplitRadixReal8192)->ComputeStatistics("min", fastest);
