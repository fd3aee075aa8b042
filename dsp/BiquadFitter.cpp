/*
 * Fits the shape x and the gain g of one second-order section to the target magnitudes by repeated
 * quasi-Newton steps. A caller writes x and the target, calls begin, then calls iterate as often
 * as it needs. Each iterate starts from the gradient and inverse Hessian left by begin or by the
 * iterate before it, so begin has to follow a change of x or of the target. error changes state as
 * well: it reflects the poles held in x and recomputes g before it measures.
 */
#include "dsp/BiquadFitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLowestGridHz = 20.0;

// Guards that keep every division finite.
constexpr double kMinDenominatorPower = 0.001; // |D|^2 of the model
constexpr double kMinModelPower = 1e-4;        // sum of m^2 in the gain
constexpr double kMinMagnitude = 1e-5;         // |N| and |D| in the gradient
constexpr double kInverseOfZero = 10000.0;     // 1/(y.Hy) when y.Hy is 0

// The line search gives up once the step is below this fraction of the variables' size.
constexpr double kRelativeStepLimit = 1e-8;
constexpr double kMaxStepFactor = 100.0;
constexpr double kMinStepScale = 4.0;

double norm4(const double* v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
}

} // namespace

struct BiquadFitter::Grid {
    double omega[kNumPoints];
    double cosw[kNumPoints], sinw[kNumPoints], cos2w[kNumPoints], sin2w[kNumPoints];
};

const BiquadFitter::Grid& BiquadFitter::grid() {
    // The angles run from 2 pi 20 / 44100 = 0.00285 up to about pi, each about 5.7 % above the one
    // before.
    static const Grid table = [] {
        Grid t{};
        const double lnLow = std::log(kLowestGridHz);
        const double lnHigh = std::log(kReferenceRateHz / 2.0);
        const double lnRange = lnHigh - lnLow;
        for (int i = 0; i < kNumPoints; ++i) {
            const double w =
                std::exp(lnLow + i * lnRange / (kNumPoints - 1)) * 2.0 * kPi / kReferenceRateHz;
            t.omega[i] = w;
            t.cos2w[i] = std::cos(2.0 * w);
            t.cosw[i] = std::cos(w);
            t.sin2w[i] = std::sin(2.0 * w);
            t.sinw[i] = std::sin(w);
        }
        return t;
    }();
    return table;
}

BiquadFitter::BiquadFitter() : x{0.0, 0.0, 0.0, 0.0}, g(0.0), omega(grid().omega) {
    std::fill(std::begin(t_), std::end(t_), 0.0f);
    begin();
}

void BiquadFitter::setTarget(const float* magnitudes) {
    std::copy(magnitudes, magnitudes + kNumPoints, t_);
}

void BiquadFitter::begin() {
    // With the identity as inverse Hessian the first direction is plain steepest descent, and the
    // curvature learnt in an earlier fit is dropped.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) h_[i][j] = i == j ? 1.0 : 0.0;
    std::memcpy(xOld_, x, sizeof x);
    // The bound on a step grows with the starting x but is at least 100 * 4 = 400, so a start at x
    // = 0 can still move.
    maxStep_ = kMaxStepFactor * std::max(norm4(x), kMinStepScale);
    reflectPoles();
    double m[kNumPoints];
    computeModel(m);
    computeGain(m);
    computeGradient(m);
}

// Replacing a pole r by its mirror image 1/r scales |D| by the same factor at every angle, so the
// magnitude keeps its shape and only its level moves. g has to be recomputed afterwards to take up
// that factor.
void BiquadFitter::reflectPoles() {
    double& a1 = x[2];
    double& a2 = x[3];
    const double disc = a1 * a1 - 4.0 * a2;
    // Real poles are mirrored one by one, as one may be outside while the other is inside: a1 =
    // -2.5, a2 = 1 has roots 0.5 and 2, which become 0.5 and 0.5, giving a1 = -1, a2 = 0.25.
    if (disc > 0.0) {
        double r1 = (-a1 - std::sqrt(disc)) / 2.0;
        double r2 = (std::sqrt(disc) - a1) / 2.0;
        if (std::fabs(r1) > 1.0) r1 = 1.0 / r1;
        if (std::fabs(r2) > 1.0) r2 = 1.0 / r2;
        a1 = -(r1 + r2);
        a2 = r1 * r2;
    }
    // For a complex pair a2 is the squared radius, so the pair moves as one: a1 = 2, a2 = 4
    // becomes a1 = 0.5, a2 = 0.25.
    if (std::fabs(a2) > 1.0) {
        a1 = a1 / a2;
        a2 = 1.0 / a2;
    }
}

// Both polynomials are evaluated as z^2 + x0 z + x1, the section's own times z^2. That factor has
// magnitude 1 on the unit circle, so the ratio is unaffected.
void BiquadFitter::computeModel(double* m) const {
    const Grid& gr = grid();
    for (int i = 0; i < kNumPoints; ++i) {
        const double nr = gr.cos2w[i] + x[0] * gr.cosw[i] + x[1];
        const double ni = gr.sin2w[i] + x[0] * gr.sinw[i];
        const double dr = gr.cos2w[i] + x[2] * gr.cosw[i] + x[3];
        const double di = gr.sin2w[i] + x[2] * gr.sinw[i];
        double den = dr * dr + di * di;
        if (den == 0.0) den = kMinDenominatorPower;
        m[i] = std::sqrt((nr * nr + ni * ni) / den);
    }
}

// For a fixed shape the squared error is a parabola in g, with its minimum at sum(m t) / sum(m m).
void BiquadFitter::computeGain(const double* m) {
    double mt = 0.0, mm = 0.0;
    for (int i = 0; i < kNumPoints; ++i) {
        mt += m[i] * static_cast<double>(t_[i]);
        mm += m[i] * m[i];
    }
    if (mm <= 0.0) mm = kMinModelPower;
    g = mt / mm;
}

// Differentiates the squared error with g held constant. That is exact only because g is at its
// optimum, where the error's slope in g is zero, so computeGain must run first on the same m.
void BiquadFitter::computeGradient(const double* m) {
    const Grid& gr = grid();
    const double* cosw = gr.cosw;
    const double* sinw = gr.sinw;
    const double* cos2w = gr.cos2w;
    const double* sin2w = gr.sin2w;
    std::fill(std::begin(grad_), std::end(grad_), 0.0);
    for (int i = 0; i < kNumPoints; ++i) {
        const double e = 2.0 * g * (g * m[i] - static_cast<double>(t_[i]));
        const double nr = cos2w[i] + x[0] * cosw[i] + x[1], ni = sin2w[i] + x[0] * sinw[i];
        const double dr = cos2w[i] + x[2] * cosw[i] + x[3], di = sin2w[i] + x[2] * sinw[i];
        double n = std::sqrt(nr * nr + ni * ni);
        double d = std::sqrt(dr * dr + di * di);
        if (n == 0.0) n = kMinMagnitude;
        if (d == 0.0) d = kMinMagnitude;
        const double c = cosw[i] * cos2w[i] + sinw[i] * sin2w[i];
        const double nd2 = 2.0 * n * d;
        const double d3 = 2.0 * d * d * d;
        grad_[0] += e * (2.0 * x[0] + 2.0 * c + 2.0 * x[1] * cosw[i]) / nd2;
        grad_[1] += e * (2.0 * cos2w[i] + 2.0 * x[0] * cosw[i] + 2.0 * x[1]) / nd2;
        grad_[2] += e * -n * (2.0 * x[2] + 2.0 * c + 2.0 * x[3] * cosw[i]) / d3;
        grad_[3] += e * -n * (2.0 * cos2w[i] + 2.0 * x[2] * cosw[i] + 2.0 * x[3]) / d3;
    }
}

double BiquadFitter::error() {
    reflectPoles();
    double m[kNumPoints];
    computeModel(m);
    computeGain(m);
    double sum = 0.0;
    for (int i = 0; i < kNumPoints; ++i) {
        const double diff = g * m[i] - static_cast<double>(t_[i]);
        sum += diff * diff;
    }
    return sum;
}

int BiquadFitter::iterate() {
    std::memcpy(gradOld_, grad_, sizeof grad_);
    for (int i = 0; i < 4; ++i)
        d_[i] = -(h_[i][0] * gradOld_[0] + h_[i][1] * gradOld_[1] + h_[i][2] * gradOld_[2] +
                  h_[i][3] * gradOld_[3]);
    // error may reflect poles in x, so the starting point is saved after it, not before.
    const double e0 = error();
    std::memcpy(xOld_, x, sizeof x);

    const double length = norm4(d_);
    if (length > maxStep_)
        for (double& v : d_) v *= maxStep_ / length;
    // test is the largest relative change a full step makes. With test = 0.5 the limit is 2e-8,
    // reached after 26 halvings.
    double test = 0.0;
    for (int i = 0; i < 4; ++i)
        test = std::max(test, std::fabs(d_[i]) / std::max(std::fabs(xOld_[i]), 1.0));
    // No usable direction (zero, or not finite): give up at once.
    const double lambdaMin = test > 0.0 && std::isfinite(test)
                                 ? kRelativeStepLimit / test
                                 : std::numeric_limits<double>::infinity();

    // The best point seen, so that giving up never leaves the fit worse than it started.
    double best[4];
    std::memcpy(best, xOld_, sizeof best);
    double bestError = e0;

    int result = 0;
    // fPrev = 0 means that no trial has been made yet, which keeps the take-back test from firing
    // on the first pass.
    double lambda = 1.0, lambdaPrev = 0.0, fPrev = 0.0;
    for (;;) {
        for (int i = 0; i < 4; ++i) {
            s_[i] = lambda * d_[i];
            x[i] = xOld_[i] + s_[i];
        }
        const double f = error();
        if (std::isfinite(f) && (f < bestError || !std::isfinite(bestError))) {
            bestError = f;
            std::memcpy(best, x, sizeof best);
        }
        // This exit also ends the loop when errors are NaN, since the two tests below are then
        // false. If no trial beat the start, s_ becomes zero and the inverse Hessian stays as it
        // is.
        if (lambda < lambdaMin) {
            result = 0;
            for (int i = 0; i < 4; ++i) {
                x[i] = best[i];
                s_[i] = best[i] - xOld_[i];
            }
            break;
        }
        // The previous trial beat the start and halving made things worse: with e0 = 10, errors of
        // 8 and then 9 bring back the step that gave 8.
        if (f > fPrev && e0 > fPrev && fPrev != 0.0) {
            for (int i = 0; i < 4; ++i) {
                s_[i] = lambdaPrev * d_[i];
                x[i] = xOld_[i] + s_[i];
            }
            result = 2;
            break;
        }
        // A step is accepted at once only if it at least halves the squared error.
        if (f <= e0 / 2.0) {
            result = -1;
            break;
        }
        lambdaPrev = lambda;
        fPrev = f;
        lambda /= 2.0;
    }

    // The take-back sets x without evaluating it, so poles, g and gradient are brought in line
    // with the final x here. The update needs this new gradient.
    reflectPoles();
    double m[kNumPoints];
    computeModel(m);
    computeGain(m);
    computeGradient(m);
    updateInverseHessian();
    return result;
}

void BiquadFitter::updateInverseHessian() {
    double y[4], hy[4];
    for (int i = 0; i < 4; ++i) y[i] = grad_[i] - gradOld_[i];
    for (int i = 0; i < 4; ++i)
        hy[i] = h_[i][0] * y[0] + h_[i][1] * y[1] + h_[i][2] * y[2] + h_[i][3] * y[3];
    // A NaN in fac also fails the test below, so it cannot enter H, where it would stay until the
    // next begin.
    double fac = 0.0, fae = 0.0;
    for (int i = 0; i < 4; ++i) {
        fac += y[i] * s_[i];
        fae += y[i] * hy[i];
    }
    // The update keeps H positive definite only where the curvature y.s is positive. Applied
    // anyway, it turns H indefinite: the next directions point uphill and the fit stalls for good
    // (a band-pass started from its bilinear section stays decibels off). Keep H then.
    if (!(fac > 0.0)) return;
    const double fad = fae == 0.0 ? kInverseOfZero : 1.0 / fae;
    // y is reused for the vector of the last BFGS term, so fac and fae must be complete by now.
    // With fae nonzero, the updated H maps the gradient change exactly onto the step s_.
    for (int i = 0; i < 4; ++i) y[i] = s_[i] / fac - fad * hy[i];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            h_[i][j] += s_[i] * s_[j] / fac - fad * hy[i] * hy[j] + fae * y[i] * y[j];
}
