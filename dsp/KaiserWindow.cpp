#include "dsp/KaiserWindow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Window {
    int length;
    std::vector<double> values;
};

// The process-wide cache: the windows of the last few lengths asked for, the most recent first,
// so that the analyser's 8192 and the kernel designs' lengths do not evict each other. The mutex
// guards only the list; users multiply through their own reference, so a replacement never waits
// for a multiplication, and a window dropped from the list is freed by whichever thread lets go
// of the last reference to it.
struct WindowCache {
    static constexpr std::size_t kLengths = 4;
    std::mutex mutex;
    std::vector<std::shared_ptr<const Window>> windows; // at most kLengths
};

WindowCache& cache() {
    static WindowCache instance;
    return instance;
}

double coefficient(double beta, double i0Beta, int i, int n) {
    if (n == 1) return 1.0; // the limit of the window; the formula would divide 0 by 0
    const double h = (n - 1) * 0.5;
    const double r = (i - h) / h;
    return KaiserWindow::besselI0(beta * std::sqrt(1.0 - r * r)) / i0Beta;
}

std::shared_ptr<const Window> buildWindow(int n, double beta) {
    auto w = std::make_shared<Window>();
    w->length = n;
    w->values.resize(static_cast<size_t>(n));
    const double i0Beta = KaiserWindow::besselI0(beta);
    for (int i = 0; i < n; ++i) w->values[static_cast<size_t>(i)] = coefficient(beta, i0Beta, i, n);
    return w;
}

std::shared_ptr<const Window> findAndRaise(WindowCache& c, int n) {
    for (std::size_t i = 0; i < c.windows.size(); ++i) {
        if (c.windows[i]->length != n) continue;
        std::rotate(c.windows.begin(), c.windows.begin() + static_cast<std::ptrdiff_t>(i),
                    c.windows.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return c.windows.front();
    }
    return nullptr;
}

std::shared_ptr<const Window> windowOf(int n, double beta) {
    WindowCache& c = cache();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        if (auto w = findAndRaise(c, n)) return w;
    }
    std::shared_ptr<const Window> built = buildWindow(n, beta);
    std::lock_guard<std::mutex> lock(c.mutex);
    // Another thread may have built the same length meanwhile; either copy is the same window.
    if (auto w = findAndRaise(c, n)) return w;
    c.windows.insert(c.windows.begin(), built);
    if (c.windows.size() > WindowCache::kLengths) c.windows.pop_back();
    return built;
}

} // namespace

double KaiserWindow::besselI0(double x) {
    const double a = std::fabs(x);
    if (a < 3.75) {
        const double t = (x / 3.75) * (x / 3.75);
        return 1.0 +
               t * (3.5156229 +
                    t * (3.0899424 +
                         t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813)))));
    }
    const double y = 3.75 / a;
    const double p =
        0.39894228 +
        y * (0.01328592 +
             y * (0.00225319 +
                  y * (-0.00157565 +
                       y * (0.00916281 +
                            y * (-0.02057706 +
                                 y * (0.02635537 + y * (-0.01647633 + y * 0.00392377)))))));
    return std::exp(a) / std::sqrt(a) * p;
}

double KaiserWindow::value(double beta, int i, int n) {
    return coefficient(beta, besselI0(beta), i, n);
}

void KaiserWindow::apply(double* data, int n, double beta) {
    if (n <= 0) return;
    const std::shared_ptr<const Window> w = windowOf(n, beta);
    const double* values = w->values.data();
    for (int i = 0; i < n; ++i) data[i] *= values[i];
}
