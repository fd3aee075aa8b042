// CDIB::drawThickLine on the response graph's mix, against a plain copy of the same bytes in the
// same run. The graph's frame on a 525 x 249 surface: for nine sections, an outline segment of
// width 1 per column, a sum segment of width 2 per column, nine handles (discs of width-1 rows,
// rings of 32 segments of width 2 or 3) and, when the bands are filled, a vertical line of
// width 1 per section and column. Each repetition draws the whole mix once and then copies as
// many pixels as the mix covered (a covered pixel is one blend with a non-zero weight), so both
// see the same state of the machine; x_copy is the time per covered pixel over the copy's time
// per pixel.
#include "gui/CDIB.h"
#include "gui/HsvColour.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 525;
constexpr int kHeight = 249;

struct Segment {
    float x0, y0, x1, y1, width;
    int red, green, blue;
    float opacity;
};

// Section i's curve in pixels: a bell of +-(4 .. 12) dB around column 40 + 55 i on a +-18 dB
// axis, as the graph maps dB / (2 R) to (0.5 - n) H.
float sectionDb(int i, float x) {
    const float centre = 40.0f + 55.0f * static_cast<float>(i);
    const float gain = (i % 2 ? -1.0f : 1.0f) * (4.0f + static_cast<float>(i));
    const float d = (x - centre) / 30.0f;
    return gain * std::exp(-d * d);
}

float rowOf(float db) {
    return (0.5f - db / 36.0f) * static_cast<float>(kHeight);
}

void addHandle(std::vector<Segment>& out, float cx, float cy, float r, int red, int green,
               int blue) {
    for (int k = 0; k < static_cast<int>(r); ++k) {
        const float fk = static_cast<float>(k), h = std::sqrt(r * r - fk * fk);
        out.push_back({cx - h, cy + fk, cx + h, cy + fk, 1, red, green, blue, 1});
        out.push_back({cx - h, cy - fk, cx + h, cy - fk, 1, red, green, blue, 1});
    }
    float px = cx, py = cy + r;
    for (int j = 1; j <= 32; ++j) {
        const float t = static_cast<float>(j) * 6.2831855f / 32.0f;
        const float nx = cx + r * std::sin(t), ny = cy + r * std::cos(t);
        out.push_back({px, py, nx, ny, (r - 2) / 2, 0, 0, 0, 1});
        px = nx;
        py = ny;
    }
}

// The frame's segments: outlines, sum and handles; with `filled` also the band fills.
std::vector<Segment> graphMix(bool filled) {
    std::vector<Segment> out;
    const float half = static_cast<float>(kHeight) * 0.5f;
    for (int x = 0; x < kWidth; ++x) {
        const float fx = static_cast<float>(x);
        float sum = 0, previousSum = 0;
        for (int i = 0; i < 9; ++i) {
            const unsigned rgb = hsvToColour(static_cast<float>(i) * 30.0f, 1, 1);
            const int r = int(rgb & 255u), g = int((rgb >> 8) & 255u), b = int((rgb >> 16) & 255u);
            const float y = rowOf(sectionDb(i, fx));
            if (filled) out.push_back({fx + 0.5f, half, fx + 0.5f, y, 1, r, g, b, 0.25f});
            if (x > 0)
                out.push_back(
                    {fx - 0.5f, rowOf(sectionDb(i, fx - 1)), fx + 0.5f, y, 1, r, g, b, 0.5f});
            sum += sectionDb(i, fx);
            previousSum += sectionDb(i, fx - 1);
        }
        if (x > 0) out.push_back({fx - 1, rowOf(previousSum), fx, rowOf(sum), 2, 255, 255, 255, 1});
    }
    for (int i = 0; i < 9; ++i) {
        const float cx = 40.0f + 55.0f * static_cast<float>(i);
        const unsigned rgb = hsvToColour(static_cast<float>(i) * 30.0f, 1, 1);
        addHandle(out, cx, rowOf(sectionDb(i, cx)), i == 3 ? 8.0f : 6.0f, int(rgb & 255u),
                  int((rgb >> 8) & 255u), int((rgb >> 16) & 255u));
    }
    return out;
}

void draw(CDIB& s, const Segment& g) {
    s.drawThickLine(g.x0, g.y0, g.x1, g.y1, g.width, g.red, g.green, g.blue, g.opacity);
}

// Blends with a non-zero weight: each segment drawn alone in white over black, opacity as
// given, counting the pixels it changed (a weight too small to move a byte counts as none).
long long coveredPixels(const std::vector<Segment>& mix) {
    CDIB s(kWidth, kHeight);
    const std::size_t bytes = static_cast<std::size_t>(s.stride) * kHeight;
    long long count = 0;
    for (Segment g : mix) {
        g.red = g.green = g.blue = 255;
        std::memset(s.pixels, 0, bytes);
        draw(s, g);
        for (std::size_t i = 0; i < bytes; i += 4) count += s.pixels[i] != 0;
    }
    return count;
}

double nsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_ThickLineGraphMix(benchmark::State& state) {
    const bool filled = state.range(0) != 0;
    const std::vector<Segment> mix = graphMix(filled);
    const long long covered = coveredPixels(mix);
    CDIB surface(kWidth, kHeight);
    std::memset(surface.pixels, 40, static_cast<std::size_t>(surface.stride) * kHeight);
    // The copy moves covered * 4 bytes per repetition, in whole surfaces and a remainder.
    const std::size_t surfaceBytes = static_cast<std::size_t>(surface.stride) * kHeight;
    std::vector<std::uint8_t> from(surfaceBytes, 7), to(surfaceBytes);
    const std::size_t copyBytes = static_cast<std::size_t>(covered) * 4;
    double lineNs = 0, copyNs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const Segment& g : mix) draw(surface, g);
        benchmark::ClobberMemory();
        lineNs += nsSince(start);
        start = std::chrono::steady_clock::now();
        for (std::size_t done = 0; done < copyBytes; done += surfaceBytes) {
            std::memcpy(to.data(), from.data(), std::min(surfaceBytes, copyBytes - done));
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        copyNs += nsSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["segments"] = static_cast<double>(mix.size());
    state.counters["covered_px"] = static_cast<double>(covered);
    state.counters["frame_us"] = lineNs / n * 1e-3;
    state.counters["Mpx_per_s"] = static_cast<double>(covered) * n / lineNs * 1e3;
    state.counters["copy_Mpx_per_s"] = static_cast<double>(covered) * n / copyNs * 1e3;
    state.counters["x_copy"] = lineNs / copyNs;
}

// The bodies CDIB::drawThickLine hands over for the mix's slanted segments (as it computes them).
struct Body {
    ThickLineRaster::Point c[4];
    float slope[4];
    ThickLineRaster::Paint paint;
};

std::vector<Body> bodiesOf(const std::vector<Segment>& mix) {
    std::vector<Body> out;
    for (Segment g : mix) {
        if (g.y0 > g.y1) {
            std::swap(g.x0, g.x1);
            std::swap(g.y0, g.y1);
        }
        const float dx = g.x1 - g.x0, dy = g.y1 - g.y0;
        if (dx == 0.0f || dy == 0.0f) continue;
        const float s = (g.width * 0.5f) / std::sqrt(dx * dx + dy * dy);
        const float hx = dx * s, hy = dy * s;
        out.push_back({{{g.x0 + hy, g.y0 - hx},
                        {g.x0 - hy, g.y0 + hx},
                        {g.x1 - hy, g.y1 + hx},
                        {g.x1 + hy, g.y1 - hx}},
                       {dx / dy, -dy / dx, dx / dy, -dy / dx},
                       {g.red, g.green, g.blue, g.opacity}});
    }
    return out;
}

// The body routine alone on the mix's slanted segments, on each instruction set this processor
// has (arg: 0 plain, 1 SSE2, 2 AVX2), against the plain routine timed in turn in the same loop;
// x_plain is the set's time over the plain routine's.
void BM_ThickLineBodyIsa(benchmark::State& state) {
    const auto isa = static_cast<ThickLineRaster::Isa>(state.range(0));
    if (!ThickLineRaster::isaAvailable(isa)) {
        state.SkipWithError("not on this processor");
        return;
    }
    const std::vector<Body> bodies = bodiesOf(graphMix(false));
    CDIB surface(kWidth, kHeight);
    std::memset(surface.pixels, 40, static_cast<std::size_t>(surface.stride) * kHeight);
    const ThickLineRaster::Plane plane = {surface.pixels, kWidth, kHeight, surface.stride};
    double isaNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const Body& b : bodies)
            ThickLineRaster::fillBodyWith(isa, plane, b.c, b.slope, b.paint);
        benchmark::ClobberMemory();
        isaNs += nsSince(start);
        start = std::chrono::steady_clock::now();
        for (const Body& b : bodies)
            ThickLineRaster::fillBodyWith(ThickLineRaster::Isa::kPlain, plane, b.c, b.slope,
                                          b.paint);
        benchmark::ClobberMemory();
        plainNs += nsSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bodies"] = static_cast<double>(bodies.size());
    state.counters["ns_per_body"] = isaNs / n / static_cast<double>(bodies.size());
    state.counters["x_plain"] = isaNs / plainNs;
}

} // namespace

BENCHMARK(BM_ThickLineBodyIsa)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// 0: outlines, sum and handles (the general case); 1: with the band fills (vertical lines).
BENCHMARK(BM_ThickLineGraphMix)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
