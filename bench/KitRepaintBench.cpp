// A full repaint of a 760 x 630 editor frame from bitmaps against a plain copy of the same
// number of bytes, in the same run: the frame's idle after invalid() with a page made like the
// editor's first page (an opaque background picture, a response-graph surface, meter and
// value-field surfaces drawn as plain copies, knobs and buttons with alpha).
#include "platform/kit/CBitmap.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/KitResources.h"
#include "platform/kit/PngCodec.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 630;

// The PNG resources of the scene, encoded once.
class SceneResources : public KitResources {
public:
    void add(int number, const std::vector<std::uint8_t>& pixels, int w, int h) {
        Entry& entry = entries.emplace_back();
        PngCodec::encode(pixels.data(), w, h, 4 * w, true, entry.bytes);
        entry.resource =
            os::EmbeddedResource{"", number, "PNG", entry.bytes.data(), entry.bytes.size()};
    }
    const os::EmbeddedResource* find(int number, const char*) override {
        for (const Entry& e : entries)
            if (e.resource.number == number) return &e.resource;
        return nullptr;
    }
    const os::EmbeddedResource* find(const char*, const char*) override { return nullptr; }

private:
    struct Entry {
        std::vector<std::uint8_t> bytes;
        os::EmbeddedResource resource{};
    };
    std::deque<Entry> entries;
};

// A surface made by size, as the toolkit's software-drawn widgets have: drawn as a plain copy.
class Surface : public CBitmap {
public:
    Surface(int w, int h) : CBitmap(w, h), memory(static_cast<std::size_t>(w) * h * 4, 90) {
        setPixelHandle(memory.data(), w, h);
    }
    std::vector<std::uint8_t> memory;
};

// A view drawing one frame of a bitmap strip (knobs, buttons) or a whole surface.
class BitmapView : public CView {
public:
    BitmapView(const CRect& rect, CBitmap* bitmap, CPoint source)
        : CView(rect), image(bitmap), offset(source) {}
    void draw(CDrawContext* context) override {
        image->draw(context, size, offset);
        setDirty(false);
    }
    CBitmap* image;
    CPoint offset;
};

std::vector<std::uint8_t> picture(int w, int h, bool alphaDisc) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* q = &p[static_cast<std::size_t>((y * w + x) * 4)];
            q[0] = static_cast<std::uint8_t>(x * 7 + y);
            q[1] = static_cast<std::uint8_t>(x + y * 3);
            q[2] = static_cast<std::uint8_t>(x ^ y);
            q[3] = 255;
            if (alphaDisc) {
                const int cx = 2 * (x % 30) - 29, cy = 2 * (y % 30) - 29;
                const int r = cx * cx + cy * cy;
                q[3] = static_cast<std::uint8_t>(r > 900 ? 0 : r > 700 ? 128 : 255);
            }
        }
    return p;
}

struct Scene {
    Scene() {
        setKitResources(&resources);
        resources.add(1, picture(kWidth, kHeight, false), kWidth, kHeight);
        resources.add(2, picture(30, 30 * 36, true), 30, 30 * 36);
        resources.add(3, picture(30, 50, true), 30, 50);
        background = std::make_unique<CBitmap>(1);
        knobs = std::make_unique<CBitmap>(2);
        buttons = std::make_unique<CBitmap>(3);
        graph = std::make_unique<Surface>(600, 250);
        meter = std::make_unique<Surface>(20, 245);
        field = std::make_unique<Surface>(30, 11);
        frame = std::make_unique<CFrame>(CRect(0, 0, kWidth, kHeight), nullptr, nullptr);
        frame->setBackground(background.get());
        frame->addView(new BitmapView(CRect(80, 40, 680, 290), graph.get(), CPoint()));
        frame->addView(new BitmapView(CRect(700, 40, 720, 285), meter.get(), CPoint()));
        frame->addView(new BitmapView(CRect(724, 40, 744, 285), meter.get(), CPoint()));
        for (int band = 0; band < 9; ++band) {
            const int x = 40 + band * 72;
            for (int k = 0; k < 4; ++k) {
                frame->addView(new BitmapView(CRect(x, 320 + k * 70, x + 30, 350 + k * 70),
                                              knobs.get(), CPoint(0, 30 * ((band + k) % 36))));
                frame->addView(new BitmapView(CRect(x, 354 + k * 70, x + 30, 365 + k * 70),
                                              field.get(), CPoint()));
            }
            frame->addView(new BitmapView(CRect(x + 36, 320, x + 66, 345), buttons.get(),
                                          CPoint(0, 25 * (band % 2))));
        }
        setKitResources(nullptr);
    }
    ~Scene() { frame.reset(); }
    SceneResources resources;
    std::unique_ptr<CBitmap> background, knobs, buttons;
    std::unique_ptr<Surface> graph, meter, field;
    std::unique_ptr<CFrame> frame;
};

// Repaint and plain copy in turn inside one loop, so that both see the same state of a shared
// machine; the counters give both times and their ratio.
void BM_KitRepaintVsCopy(benchmark::State& state) {
    Scene scene;
    std::vector<std::uint8_t> from(static_cast<std::size_t>(kWidth) * kHeight * 4, 7);
    std::vector<std::uint8_t> to(from.size());
    double repaintSeconds = 0, copySeconds = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = clock::now();
        scene.frame->invalid();
        scene.frame->idle();
        benchmark::DoNotOptimize(scene.frame->getBackBuffer());
        const auto t1 = clock::now();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const auto t2 = clock::now();
        repaintSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["repaint_us"] = repaintSeconds / n * 1e6;
    state.counters["copy_us"] = copySeconds / n * 1e6;
    state.counters["ratio"] = repaintSeconds / copySeconds;
}
BENCHMARK(BM_KitRepaintVsCopy)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The repaint alone, and the copy alone, for the plain Google Benchmark figures.
void BM_KitRepaint(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.frame->invalid();
        scene.frame->idle();
        benchmark::DoNotOptimize(scene.frame->getBackBuffer());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_KitRepaint)->Unit(benchmark::kMicrosecond);

void BM_KitPlainCopy(benchmark::State& state) {
    std::vector<std::uint8_t> from(static_cast<std::size_t>(kWidth) * kHeight * 4, 7);
    std::vector<std::uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_KitPlainCopy)->Unit(benchmark::kMicrosecond);

} // namespace
