#pragma once

// The two per-bin steps of the minimum-phase cepstrum, on half spectra in RealTransform's layout
// (bin k's real part at 2k, its imaginary part at 2k + 1), for bins 1 .. count-1 (bins 0 and the
// Nyquist term at a[0], a[1] are the caller's).
//
// Both run two bins per SSE2 instruction (the x86-64 baseline) with their own polynomials
// instead of the C library's log, exp, sin and cos, which cost most of a 131072-tap design and
// differ between C libraries. The same operations in the same order, without fused multiply-
// adds, run in the scalar tail, so the result does not depend on the bin's position nor on the
// platform. Accuracy, measured against long double over 4 million random bins (log magnitudes
// in [-100, 5], phases in [-300, 300]): e^x (cos, sin) within 2.2 eps of e^x, the logarithm
// within 1.4 eps of max(|ln|, 1) (where ln |z| is near 0 the rounding of re^2 + im^2 dominates,
// as it does for the C library's log of it). Arguments outside the polynomials' range
// (non-finite values, |phase| >= 10^6, e^x beyond the normal range) take the C library's
// functions, so every special value behaves as before.
//
// Threads: no state; any thread.
namespace CepstrumMath {

// a[2k] = ln |a[2k] + i a[2k+1]|, or logFloor where that magnitude is not above e^logFloor
// (NaN included), and a[2k+1] = 0.
void logMagnitudes(double* a, int count, double logFloor);

// (a[2k], a[2k+1]) = e^a[2k] (cos a[2k+1], sin a[2k+1]).
void expPhasors(double* a, int count);

} // namespace CepstrumMath
