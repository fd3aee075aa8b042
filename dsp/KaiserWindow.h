#pragma once

// Kaiser window (w[i] = I0(beta sqrt(1 - r^2)) / I0(beta), r running from -1 to 1 over the
// length), with the Bessel function I0 it is built from, and a cache of the windows of the last
// four lengths asked for (the analyser's 8192, the kernel length, the correction kernel's 64:
// alternating users no longer rebuild each other's window, a Bessel evaluation per sample).
//
// The cache key is the length alone: a call with a cached length reuses the cached window
// whatever beta it passes (every caller uses beta = 12).
//
// Threads: besselI0 and value are pure. apply may be called from any number of non-audio
// threads at once (the editor's analyser, kernel designs of several instances): a window of a new
// length is built outside any lock and published with a pointer swap, and a window in use stays
// alive until its last user is done. apply allocates and takes a short lock, so it must never be
// called on the audio thread.
class KaiserWindow {
public:
    // Modified Bessel function of the first kind, order 0, by the polynomial approximations 9.8.1
    // and 9.8.2 of Abramowitz and Stegun (relative error below about 5e-7).
    static double besselI0(double x);

    // Coefficient i of the window of length n >= 1 (a window of length 1 is the single value 1).
    static double value(double beta, int i, int n);

    // Multiplies data[0 .. n-1] by the window of length n; n <= 0 multiplies nothing.
    static void apply(double* data, int n, double beta);
};
