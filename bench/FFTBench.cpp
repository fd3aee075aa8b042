// The split-radix FFT against FFTW in the same run: complex transforms of 64 to 131072 points in
// both libraries' e^(-) direction, and the 8192-point real transform against FFTW's r2c. FFTW's
// plans are made with FFTW_MEASURE before the timed loop. Every timed pass copies the input into
// the work buffer first (in both libraries), since the transforms are unscaled and in place.
// The split-radix runs take each instruction-set path the CPU has (first argument: 0 plain,
// 1 SSE2, 2 AVX2); x_fftw is the ratio to the median of FFTW's repetitions of the same size.
#include "dsp/SplitRadixFFT.h"

#include "tests/support/Signals.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

// FFTW's ns per transform of every repetition, by size (points; 0 for the real transform).
std::map<int, std::vector<double>> gFftwNs;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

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
        gFftwNs[key].push_back(perTransform);
    } else {
        auto ref = gFftwNs.find(key);
        if (ref != gFftwNs.end()) state.counters["x_fftw"] = perTransform / median(ref->second);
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

// Forces the path of the benchmark's first argument; false (and the run skipped) if the CPU
// lacks it. The path stays forced until the next split-radix run sets its own.
bool takePath(benchmark::State& state) {
    const auto isa = static_cast<SplitRadixFFT::Isa>(state.range(0));
    if (SplitRadixFFT::setIsaForTesting(isa)) return true;
    state.SkipWithError("CPU lacks this path");
    return false;
}

void BM_SplitRadixComplex(benchmark::State& state) {
    if (!takePath(state)) return;
    const int m = static_cast<int>(state.range(1)), n = 2 * m;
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
    if (!takePath(state)) return;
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

// FFTW and the split-radix path in turn inside one loop, each timed over a batch of about 20 us,
// so that both see the same state of the shared machine; x_fftw is the ratio of their sums.
// Argument 1 is the size in points, 0 for the real transform of kRealSize samples.
void BM_SplitRadixVsFftw(benchmark::State& state) {
    if (!takePath(state)) return;
    const int m = static_cast<int>(state.range(1));
    const bool real = m == 0;
    const int n = real ? SplitRadixFFT::kRealSize : 2 * m; // doubles in the work buffer
    const auto input = noise(static_cast<size_t>(n));
    // Both work buffers come from fftw_malloc, so that both libraries see the same alignment
    // (a buffer 16 bytes off a 32-byte boundary costs our AVX path 5 to 10%).
    auto* ours = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
    std::vector<int> ip(static_cast<size_t>(n / 4 + 2), 0);
    std::vector<double> w(static_cast<size_t>(n / 2), 0.0);
    std::memcpy(ours, input.data(), sizeof(double) * input.size());
    if (real)
        SplitRadixFFT::realTransform(n, 1, ours, ip.data(), w.data()); // builds the tables
    else
        SplitRadixFFT::makeTwiddles(n / 4, ip.data(), w.data());
    auto* in = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
    auto* out = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (n / 2 + 1)));
    auto* inC = reinterpret_cast<fftw_complex*>(in);
    fftw_plan plan = real ? fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE)
                          : fftw_plan_dft_1d(m, inC, inC, FFTW_FORWARD, FFTW_MEASURE);
    const int batch = std::max(1, 4 * 8192 / n);
    double oursNs = 0, fftwNs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < batch; ++b) {
            std::memcpy(in, input.data(), sizeof(double) * input.size());
            fftw_execute(plan);
            benchmark::DoNotOptimize(in);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
        fftwNs += elapsedNs(start);
        start = std::chrono::steady_clock::now();
        for (int b = 0; b < batch; ++b) {
            std::memcpy(ours, input.data(), sizeof(double) * input.size());
            if (real)
                SplitRadixFFT::realTransform(n, 1, ours, ip.data(), w.data());
            else
                SplitRadixFFT::forward(n, ours, ip.data(), ip[0], w.data());
            benchmark::DoNotOptimize(ours);
            benchmark::ClobberMemory();
        }
        oursNs += elapsedNs(start);
    }
    const double count = static_cast<double>(state.iterations()) * batch;
    state.counters["ns_ours"] = oursNs / count;
    state.counters["ns_fftw"] = fftwNs / count;
    state.counters["x_fftw"] = oursNs / fftwNs;
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    fftw_free(ours);
}

void pathsSizesAndReal(benchmark::internal::Benchmark* b) {
    for (int isa = 0; isa <= 2; ++isa) {
        for (int m = 64; m <= 131072; m *= 2) b->Args({isa, m});
        b->Args({isa, 0});
    }
}

void pathsAndSizes(benchmark::internal::Benchmark* b) {
    for (int isa = 0; isa <= 2; ++isa)
        for (int m = 64; m <= 131072; m *= 2) b->Args({isa, m});
}

} // namespace

// The FFTW runs are registered first, so that the split-radix runs can state their ratios.
BENCHMARK(BM_FftwComplex)->RangeMultiplier(2)->Range(64, 131072);
BENCHMARK(BM_FftwReal8192);
BENCHMARK(BM_SplitRadixComplex)->Apply(pathsAndSizes);
BENCHMARK(BM_SplitRadixReal8192)->DenseRange(0, 2);
BENCHMARK(BM_SplitRadixVsFftw)->Apply(pathsSizesAndReal);
