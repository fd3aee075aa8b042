// The analyser's bars on the response graph's 525 x 249 surface: both channels' passes (white,
// then the right channel's blue over it), one bar a column from a noise-like level down to the
// bottom, drawn by CDIB::drawColumnBars and, in turn in the same loop on a copy of the surface,
// one column at a time by drawThickLine (the routine it replaces); x_columns is the run's time
// over the per-column time. Arg: 0 opacity 1 (the default), 1 opacity 0.25.
#include "gui/CDIB.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 525;
constexpr int kHeight = 249;

// A spectrum's shape: a slope, a few broad bumps and smoothed pseudo-random detail, as tops in
// pixels within the surface.
std::vector<float> levelTops(unsigned seed) {
    std::vector<float> out(kWidth);
    unsigned state = seed;
    float detail = 0;
    for (int x = 0; x < kWidth; ++x) {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / 16777216.0f;
        detail = 0.7f * detail + 0.3f * noise;
        const float fx = static_cast<float>(x) / kWidth;
        const float level = 0.75f - 0.45f * fx + 0.1f * std::sin(fx * 19.0f) + 0.2f * detail;
        out[static_cast<std::size_t>(x)] = (1.0f - level) * static_cast<float>(kHeight);
    }
    return out;
}

double nsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_ColumnBars(benchmark::State& state) {
    const float opacity = state.range(0) == 0 ? 1.0f : 0.25f;
    const std::vector<float> tops[2] = {levelTops(1), levelTops(2)};
    const int colours[2][3] = {{255, 255, 255}, {26, 85, 129}};
    const float h = static_cast<float>(kHeight);
    CDIB rows(kWidth, kHeight), columns(kWidth, kHeight);
    const std::size_t bytes = static_cast<std::size_t>(rows.stride) * kHeight;
    double rowsNs = 0, columnsNs = 0;
    for (auto _ : state) {
        std::memset(rows.pixels, 40, bytes);
        auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < 2; ++c)
            rows.drawColumnBars(0, kWidth, tops[c].data(), h, colours[c][0], colours[c][1],
                                colours[c][2], opacity);
        benchmark::ClobberMemory();
        rowsNs += nsSince(start);
        std::memset(columns.pixels, 40, bytes);
        start = std::chrono::steady_clock::now();
        for (int c = 0; c < 2; ++c)
            for (int x = 0; x < kWidth; ++x) {
                const float cx = static_cast<float>(x) + 0.5f;
                columns.drawThickLine(cx, tops[c][static_cast<std::size_t>(x)], cx, h, 1.0f,
                                      colours[c][0], colours[c][1], colours[c][2], opacity);
            }
        benchmark::ClobberMemory();
        columnsNs += nsSince(start);
    }
    if (std::memcmp(rows.pixels, columns.pixels, bytes) != 0) state.SkipWithError("bytes differ");
    const double n = static_cast<double>(state.iterations());
    state.counters["bars_us"] = rowsNs / n * 1e-3;
    state.counters["columns_us"] = columnsNs / n * 1e-3;
    state.counters["x_columns"] = rowsNs / columnsNs;
}

} // namespace

BENCHMARK(BM_ColumnBars)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
