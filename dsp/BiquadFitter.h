#pragma once

// Refines one digital second-order section so that its magnitude follows a target magnitude in
// the least-squares sense on 128 log-spaced frequencies: a quasi-Newton (BFGS) iteration with a
// backtracking line search on the shape x = (b1/b0, b2/b0, a1, a2), the gain g always at its
// least-squares optimum. Poles are reflected inside the unit circle whenever the error is
// evaluated, so every result is stable. The inverse Hessian takes only updates of positive
// curvature, so it stays positive definite and every search direction points downhill.
//
// Each filter owns one; it is used only by that filter's designer (control side). The grid is
// laid out for a fixed reference rate, so it is the same for every fitter: one table for the
// process, built on first use (thread-safe), read-only after. A fitter keeps only the state of
// its current fit: the shape, the target, the inverse Hessian and the last step.
class BiquadFitter {
public:
    static constexpr int kNumPoints = 128;
    static constexpr double kReferenceRateHz = 44100.0; // the grid's fixed reference rate

    BiquadFitter();

    void setTarget(const float* magnitudes);
    void begin();
    double error();
    // 0: the line search gave up (the best point it found is kept); 2: the previous, longer step
    // was taken back; -1: the step was accepted.
    int iterate();

    double x[4];         // b1/b0, b2/b0, a1, a2
    double g;            // the section is {g, g x1, g x2, x3, x4}
    const double* omega; // kNumPoints grid angles, radians per sample (the shared table)

private:
    struct Grid;
    static const Grid& grid();

    // m: the model's magnitude at the grid, scratch of the public call that computes it (every
    // public call computes it before it reads it, so no fitter keeps it between calls).
    void reflectPoles();
    void computeModel(double* m) const;
    void computeGain(const double* m);
    void computeGradient(const double* m);
    void updateInverseHessian();

    double xOld_[4];
    double h_[4][4];
    double d_[4];
    double s_[4];
    double gradOld_[4];
    double grad_[4];
    // Single precision, as the targets come: widened where read, the same doubles as before.
    float t_[kNumPoints];
    double maxStep_ = 0.0;
};
