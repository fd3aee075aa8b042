#pragma once

// In-place split-radix FFT on interleaved complex doubles (real part at 2k, imaginary at 2k+1),
// in T. Ooura's table arrangement: the caller owns two work tables that the transforms only
// read once they are built, so one table pair can serve many transforms and many threads.
//
// Sizes: n is the array length in doubles (n = 2M for M complex points, M a power of two >= 2).
// Neither direction scales: inverse(forward(x)) = M * x.
//
// Tables: `ip` (ints) holds ip[0] = nw (twiddles built, 0 before first use), ip[1] = nc (cosines
// built for the real transform) and the bit-reversal offsets from ip[2]; it needs at least
// 2 + 2^floor(log2(nw) / 2) ints. `w` (doubles) holds nw twiddles, then nc cosines; a table built
// for nw serves every complex transform of n <= 4 * nw doubles.
//
// Threads: the transforms keep no state. Calls on different data may share a table pair from any
// number of threads as long as none of them (re)builds it; complexTransform and realTransform
// build it lazily when it is too small, so build it once up front where it is shared.
// Lengths and table sizes are trusted, not checked.
//
// Instruction sets: the transforms and the real steps run one of several paths, the fastest the
// CPU offers, chosen once at first use (a relaxed atomic pointer; nothing else is added to a
// call). Every path does the plain path's operations in the same order without fused
// multiply-adds, so all of them give the same bits on every x86-64 CPU. Arrays on a 32-byte
// boundary are transformed fastest (the AVX path moves two complex values at a time).
namespace SplitRadixFFT {

// The one length the real transform serves.
constexpr int kRealSize = 8192;

// X[k] = sum_j x[j] e^(-2 pi i jk / M). The table must already cover n (n <= 4 * nw).
void forward(int n, double* a, const int* ip, int nw, const double* w);
// X[k] = sum_j x[j] e^(+2 pi i jk / M). The table must already cover n.
void inverse(int n, double* a, const int* ip, int nw, const double* w);

// Builds the table when it does not cover n, then forward (sign < 0) or inverse (sign >= 0).
void complexTransform(int n, int sign, double* a, int* ip, double* w);

// Real forward transform of exactly kRealSize samples (n and sign are ignored). Out, unscaled:
// a[0] = sum x[j] (DC), a[1] = sum (-1)^j x[j] (Nyquist), and for 1 <= k < kRealSize / 2:
// a[2k] = sum x[j] cos(2 pi jk / kRealSize), a[2k+1] = +sum x[j] sin(2 pi jk / kRealSize).
// Needs w of at least nw + kRealSize / 4 doubles (4096 when built here).
void realTransform(int n, int sign, double* a, int* ip, double* w);

// The step after the half-length complex transform of the real forward transform, and its
// counterpart before the half-length transform of an inverse real transform; c = w + nw.
void realPostProcess(int n, double* a, int nc, const double* c);
void realPreProcess(int n, double* a, int nc, const double* c);

// The real forward transform of any n >= 32 samples (a power of two), in realTransform's output
// layout: a[0] DC, a[1] Nyquist, a[2k], a[2k+1] = sum x[j] cos, +sum x[j] sin (2 pi jk / n) for
// 1 <= k < n/2. Builds the twiddles when 4 * ip[0] < n (nw = n/4) and the cosines when
// 4 * ip[1] < n (nc = n/4, at w + nw); w needs nw + nc doubles, ip 2 + 2^floor(log2(nw)/2)
// ints. realTransform is realForward(kRealSize, ...).
void realForward(int n, double* a, int* ip, double* w);

// Table builders. makeTwiddles sets ip[0] = nw, ip[1] = 1 (no cosines) and, for nw > 8, builds
// the bit-reversal offsets; makeCosines sets ip[1] = nc.
void makeTwiddles(int nw, int* ip, double* w);
void makeBitReversal(int nw, int* ip);
void makeCosines(int nc, int* ip, double* c);

// The instruction-set paths, for tests and benchmarks that compare them. kPlain is scalar code,
// kSse2 one complex value per SSE2 register (every x86-64 CPU), kAvx2 two per AVX register.
enum class Isa { kPlain, kSse2, kAvx2 };

// Whether this CPU can run the path.
bool isaAvailable(Isa isa);
// The path the transforms take now.
Isa activeIsa();
// Forces a path (false, and no change, if the CPU lacks it); resetIsa returns to the fastest.
// Any thread, but only while no transform runs, since a transform may take another path midway.
bool setIsaForTesting(Isa isa);
void resetIsa();

} // namespace SplitRadixFFT
