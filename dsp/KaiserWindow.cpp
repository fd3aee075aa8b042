#include "KaiserWindow.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Window {
    int length;
    std::vector<double> values;
};

// The process-wide cache. The mutex guards only the pointer copy and swap; users multiply
// through their own reference, so a replacement never waits for a multiplication, and the
// window replaced is freed by whichever thread drops the last reference to it.
struct WindowCache {
    std::mutex mutex;
    std::shared_ptr<const Window> current;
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
    WindowCache& c = cache();
    std::shared_ptr<const Window> w;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        w = c.current;
    }
    if (!w || w->length != n) {
        w = buildWindow(n, beta);
        std::lock_guard<std::mutex> lock(c.mutex);
        c.current = w;
    }
    for (int i = 0; i < n; ++i) data[i] *= w->values[static_cast<size_t>(i)];
}
